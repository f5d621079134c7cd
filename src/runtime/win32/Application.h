// What the runtime knows of the running program: its title and its start window.
#pragma once

#include <windows.h>

#include <string>

#include "runtime/RuntimeError.h"

namespace runtime::win32 {

struct Application {
    std::wstring title;
    HWND startWindow = nullptr;
};

Application& TheApplication();

// Has the system hand critical errors to the program instead of asking the user first; called
// once, before anything touches a drive.
void ReportCriticalErrorsOurselves();

// Shows the failure in the error report and ends the program with a non-zero exit code.
[[noreturn]] void ReportAndEnd(const RuntimeError& error);

}  // namespace runtime::win32
