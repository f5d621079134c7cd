// The operations that the start window's event procedures use: current directory, directory
// search, sequential text file, message box, process start and program end. Every failure
// raises a RuntimeError, which the window system hands to the error report.
#pragma once

#include <cstdint>
#include <memory>

#include "runtime/Text.h"

namespace runtime {

// Attribute selection of the directory search: ordinary files only (no folders, nothing hidden
// or system; read-only files count).
constexpr int kOrdinaryFiles = 0;

// Attributes of a directory entry, with the values that Windows gives them.
constexpr std::uint32_t kReadOnlyAttribute = 0x1;
constexpr std::uint32_t kHiddenAttribute = 0x2;
constexpr std::uint32_t kSystemAttribute = 0x4;
constexpr std::uint32_t kDirectoryAttribute = 0x10;

// Whether the attribute selection admits an entry with `entryAttributes`. With the selection 0
// only ordinary files count: folders, hidden and system entries do not (read-only ones do).
// Wider selections are not needed by the program.
inline bool Admits(int attributes, std::uint32_t entryAttributes) {
    std::uint32_t excluded = kDirectoryAttribute | kHiddenAttribute | kSystemAttribute;
    excluded &= ~static_cast<std::uint32_t>(attributes);
    return (entryAttributes & excluded) == 0;
}

// Message box style: one OK button, no icon.
constexpr int kOkOnly = 0;
// Window style of a started process: maximized, with the focus.
constexpr int kMaximizedFocus = 3;

// The process's current directory as a full path, drive first.
Text CurrentDirectory();

// The name, without its folder, of the first entry at `path` that the attribute selection
// admits; the empty text when there is none.
Text FindFile(const Text& path, int attributes);

// A file open for reading text. Move-only; a file still open when its owner goes is closed.
class TextFile {
  public:
    struct State;  // defined by the implementation
    explicit TextFile(std::unique_ptr<State> state);
    TextFile(TextFile&&) noexcept;
    TextFile& operator=(TextFile&&) noexcept;
    ~TextFile();
    State& state() { return *state_; }

  private:
    std::unique_ptr<State> state_;
};

TextFile OpenForReading(const Text& path);
// The file's first line without its line end; a file with no character raises.
Text ReadFirstLine(TextFile& file);
void CloseFile(TextFile& file);

// Shows `message` in a modal box titled with the application title; returns once it is closed.
void ShowMessage(const Text& message, int style);

// Starts `commandLine` as a new process shown with `windowStyle` and returns at once with its
// process identifier.
unsigned long StartProcess(const Text& commandLine, int windowStyle);

// Ends the program at once: no further event procedure runs; started processes keep running.
[[noreturn]] void EndProgram();

}  // namespace runtime
