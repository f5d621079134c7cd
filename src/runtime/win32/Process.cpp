// Process start and program end.
#include <windows.h>

#include <string>
#include <vector>

#include "runtime/Platform.h"
#include "runtime/RuntimeError.h"
#include "runtime/win32/Handles.h"

namespace runtime {

unsigned long StartProcess(const Text& commandLine, int windowStyle) {
    const std::wstring& line = commandLine.Value();
    // Wine takes longer command lines than Windows does, so the limit is checked here for the
    // program to behave as on Windows.
    if (line.size() > kLongestCommandLine) {
        throw RuntimeError(Operation::StartProcess, line, kCommandLineTooLong,
                           static_cast<std::int64_t>(line.size()));
    }
    // A NUL would cut the command line short and start the program with another argument.
    if (line.find(L'\0') != std::wstring::npos) {
        throw RuntimeError(Operation::StartProcess, line, kInvalidArgument);
    }
    // CreateProcessW may write into its command line, so it gets a copy of its own.
    std::vector<wchar_t> writable(line.begin(), line.end());
    writable.push_back(L'\0');

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = static_cast<WORD>(windowStyle);
    PROCESS_INFORMATION information{};
    // We are the foreground process; without this the reader's window may open behind others.
    AllowSetForegroundWindow(ASFW_ANY);
    // Our error mode keeps the system's own boxes away from us; the reader is to get the
    // system's default, as when started by hand, not inherit ours.
    if (!CreateProcessW(nullptr, writable.data(), nullptr, nullptr, FALSE,
                        CREATE_DEFAULT_ERROR_MODE, nullptr, nullptr, &startup, &information)) {
        throw RuntimeError(Operation::StartProcess, line, GetLastError());
    }
    const win32::ProcessHandles started(information);
    return information.dwProcessId;
}

void EndProgram() { ExitProcess(0); }

}  // namespace runtime
