// A stand-in for the platform operations of the start window: a disc described in memory, and
// a record of what the procedures asked for.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "runtime/Platform.h"
#include "runtime/RuntimeError.h"

namespace fake {

struct Entry {
    std::string bytes;
    std::uint32_t attributes = 0;  // runtime::kReadOnlyAttribute ..., as Windows gives them
    bool openable = true;
};

struct StartedProcess {
    std::wstring commandLine;
    int windowStyle;
};

struct Message {
    std::wstring text;
    int style;
};

struct Platform {
    // What the disc holds.
    std::vector<std::wstring> currentDirectories = {L"D:\\"};  // one per read; the last repeats
    std::map<std::wstring, Entry> entries;                     // by full path
    std::optional<runtime::RuntimeError> searchFailure;
    std::optional<runtime::RuntimeError> startFailure;

    // What the procedures did.
    int currentDirectoryReads = 0;
    std::vector<std::wstring> searchedPaths;
    std::vector<std::wstring> openedPaths;
    int openFiles = 0;
    std::vector<Message> messages;
    std::vector<StartedProcess> started;
    bool ended = false;
};

// Thrown by EndProgram: the procedure does not return from it.
struct ProgramEnded {};

Platform& The();
void Reset();

}  // namespace fake
