// The sequential text file: open, read the first line, close.
#include <windows.h>

#include <string>

#include "runtime/FirstLine.h"
#include "runtime/Platform.h"
#include "runtime/RuntimeError.h"
#include "runtime/win32/Handles.h"

namespace runtime {

struct TextFile::State {
    std::wstring path;
    win32::FileHandle handle;
};

TextFile::TextFile(std::unique_ptr<State> state) : state_(std::move(state)) {}
TextFile::TextFile(TextFile&&) noexcept = default;
TextFile& TextFile::operator=(TextFile&&) noexcept = default;
TextFile::~TextFile() = default;

namespace {

// A 0 from either call is a failure: taken as it comes, it would make the document path empty
// and start the reader on the drive root as if the start file had said so.
std::wstring DecodeAnsi(const std::string& bytes, const std::wstring& path) {
    if (bytes.empty()) return L"";
    const int size = static_cast<int>(bytes.size());
    const int length = MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, nullptr, 0);
    if (length == 0) {
        const DWORD error = GetLastError();
        throw RuntimeError(Operation::ReadLine, path, error);
    }
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    if (MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, wide.data(), length) == 0) {
        const DWORD error = GetLastError();
        throw RuntimeError(Operation::ReadLine, path, error);
    }
    return wide;
}

}  // namespace

TextFile OpenForReading(const Text& path) {
    // Shared with readers and writers: an editor that holds the file open must not stop the disc.
    win32::FileHandle handle(CreateFileW(path.Value().c_str(), GENERIC_READ,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                         FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!handle) throw RuntimeError(Operation::OpenFile, path.Value(), GetLastError());
    return TextFile(
        std::make_unique<TextFile::State>(TextFile::State{path.Value(), std::move(handle)}));
}

Text ReadFirstLine(TextFile& file) {
    TextFile::State& state = file.state();
    // Only as much of the file as holds the first line is read, however long that line is.
    std::string bytes;
    char block[4096];
    std::size_t scanned = 0;
    while (!HoldsFirstLineEnd(bytes, scanned)) {
        scanned = bytes.size();
        DWORD read = 0;
        if (!ReadFile(state.handle.get(), block, sizeof block, &read, nullptr)) {
            throw RuntimeError(Operation::ReadLine, state.path, GetLastError());
        }
        if (read == 0) break;
        bytes.append(block, read);
    }
    const auto line = DecodeFirstLine(
        bytes, [&state](const std::string& ansi) { return DecodeAnsi(ansi, state.path); });
    if (!line) throw RuntimeError(Operation::ReadLine, state.path, kPastEndOfFile);
    return Text(*line);
}

void CloseFile(TextFile& file) {
    TextFile::State& state = file.state();
    if (state.handle && !CloseHandle(state.handle.release())) {
        throw RuntimeError(Operation::CloseFile, state.path, GetLastError());
    }
}

}  // namespace runtime
