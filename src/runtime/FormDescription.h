// The stored description of a window: its settings and its controls in stored order, with the
// pictures stored whole inside it. The pictures are views: their bytes stay where the
// description is stored, which lives as long as the program.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace runtime {

enum class ControlKind : std::uint32_t { Timer, Image, Label };
enum class SystemColor : std::uint32_t { Window, WindowText, HighlightText, ButtonFace };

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
    int interval = 0;          // timers: milliseconds between ticks
    bool enabled = true;       // timers: ticking from the window's creation
    std::string_view picture;  // images: a bitmap file, empty for none
    std::wstring caption;      // labels
};

// The window's own settings.
struct FormSettings {
    std::wstring name;
    std::wstring caption;
    std::string_view icon;  // an icon file, empty for none
    int clientWidth = 0;    // twips
    int clientHeight = 0;   // twips
    SystemColor backColor = SystemColor::ButtonFace;
    SystemColor foreColor = SystemColor::WindowText;
};

struct FormDescription : FormSettings {
    std::vector<ControlDescription> controls;
};

constexpr int kTwipsPerPixel = 15;

}  // namespace runtime
