// The stored description of a window: its settings and its controls in stored order, with
// the pictures stored whole inside it.
//
// The stored form is a readable text (see resources/Form1.form) followed by the files that it
// names: a 32-bit little-endian length and the text, a 32-bit count of files, then for each
// file a length and its name, a length and its bytes.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace runtime {

enum class ControlKind { Timer, Image, Label };
enum class SystemColor { Window, WindowText, HighlightText, ButtonFace };

struct TwipRectangle {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

struct ControlDescription {
    ControlKind kind = ControlKind::Image;
    std::wstring name;
    TwipRectangle bounds;
    int interval = 0;      // timers: milliseconds between ticks
    bool enabled = true;   // timers: ticking from the window's creation
    std::string picture;   // images: a bitmap file, empty for none
    std::wstring caption;  // labels
};

struct FormDescription {
    std::wstring name;
    std::wstring caption;
    std::string icon;      // an icon file, empty for none
    int clientWidth = 0;   // twips
    int clientHeight = 0;  // twips
    SystemColor backColor = SystemColor::ButtonFace;
    SystemColor foreColor = SystemColor::WindowText;
    std::vector<ControlDescription> controls;
};

class FormatError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Reads a stored description; a malformed one raises FormatError naming the line.
FormDescription ParseFormDescription(const std::string& stored);

// Packs a description text and the files it names into the stored form.
struct StoredFile {
    std::string name;
    std::string bytes;
};
std::string PackFormDescription(const std::string& text, const std::vector<StoredFile>& files);

constexpr int kTwipsPerPixel = 15;

}  // namespace runtime
