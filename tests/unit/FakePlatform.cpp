// The platform operations against the in-memory disc of FakePlatform.h.
#include "FakePlatform.h"

#include "runtime/FirstLine.h"

namespace fake {

// Answers the runtime's platform calls from one shared record that a test fills beforehand and
// reads afterwards. The record is a function-local static, so its lists and counts last into the
// next test unless Reset replaces them. OpenForReading gives each file its own copy of the entry's
// bytes, ReadFirstLine decodes that copy, and openFiles falls again at CloseFile or in the
// destructor.
Platform& The() {
    static Platform platform;
    return platform;
}

// Assigns over the same object, so references taken from The() stay valid. No file may be open
// here: destroying it later would take openFiles from 0 to -1.
void Reset() { The() = Platform(); }

}  // namespace fake

namespace runtime {

using fake::The;

struct TextFile::State {
    std::wstring path;
    std::string bytes;
    bool open = true;
};

TextFile::TextFile(std::unique_ptr<State> state) : state_(std::move(state)) {}
TextFile::TextFile(TextFile&&) noexcept = default;
TextFile& TextFile::operator=(TextFile&&) noexcept = default;
TextFile::~TextFile() {
    // A moved-from file has no state and a closed one has open false, so neither is counted down a
    // second time.
    if (state_ && state_->open) --The().openFiles;
}

Text CurrentDirectory() {
    auto& platform = The();
    const auto& answers = platform.currentDirectories;
    // With two answers, the first three reads take indexes 0, 1 and 1. The list must not be empty,
    // as size() - 1 would wrap.
    const std::size_t index = std::min<std::size_t>(
        static_cast<std::size_t>(platform.currentDirectoryReads), answers.size() - 1);
    ++platform.currentDirectoryReads;
    return Text(answers[index]);
}

Text FindFile(const Text& path, int attributes) {
    auto& platform = The();
    platform.searchedPaths.push_back(path.Value());
    // A logic_error, unlike a RuntimeError, cannot pass for a failure of the disc.
    if (attributes != kOrdinaryFiles) throw std::logic_error("only ordinary files are searched");
    if (platform.searchFailure) throw *platform.searchFailure;
    const auto found = platform.entries.find(path.Value());
    if (found == platform.entries.end()) return Text(L"");
    if (!Admits(attributes, found->second.attributes)) return Text(L"");
    // D:\CDStart.ini gives CDStart.ini; a path without a backslash comes back whole, since npos +
    // 1 is 0.
    return Text(path.Value().substr(path.Value().find_last_of(L'\\') + 1));
}

TextFile OpenForReading(const Text& path) {
    auto& platform = The();
    platform.openedPaths.push_back(path.Value());
    const auto found = platform.entries.find(path.Value());
    if (found == platform.entries.end() || (found->second.attributes & kDirectoryAttribute) != 0 ||
        !found->second.openable) {
        throw RuntimeError(Operation::OpenFile, path.Value(), 2);
    }
    ++platform.openFiles;
    return TextFile(std::make_unique<TextFile::State>(
        TextFile::State{path.Value(), found->second.bytes, true}));
}

Text ReadFirstLine(TextFile& file) {
    // Latin-1 stands in for the ANSI code page.
    const auto latin1 = [](const std::string& bytes) {
        std::wstring wide;
        for (unsigned char c : bytes) wide += static_cast<wchar_t>(c);
        return wide;
    };
    const auto line = DecodeFirstLine(file.state().bytes, latin1);
    if (!line) throw RuntimeError(Operation::ReadLine, file.state().path, kPastEndOfFile);
    return Text(*line);
}

void CloseFile(TextFile& file) {
    if (file.state().open) {
        file.state().open = false;
        --The().openFiles;
    }
}

void ShowMessage(const Text& message, int style) {
    The().messages.push_back({message.Value(), style});
}

unsigned long StartProcess(const Text& commandLine, int windowStyle) {
    auto& platform = The();
    if (platform.startFailure) throw *platform.startFailure;
    platform.started.push_back({commandLine.Value(), windowStyle});
    return 4242;
}

void EndProgram() {
    The().ended = true;
    throw fake::ProgramEnded();
}

}  // namespace runtime
