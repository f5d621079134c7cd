// The running program's title and start window, which the message boxes need, and how the
// program ends.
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

// Raised through an event procedure when its window has been closed under it, as when the start
// window is closed while the procedure waits in a message box, or when its close waits in the
// queue behind the box's. The close ends the program, and a close is no failure: the window
// system ends the program as after any close.
struct WindowClosed {};

// Has the system hand critical errors to the program instead of asking the user first; called
// once, before anything touches a drive.
void ReportCriticalErrorsOurselves();

// Shows the failure in the error report and ends the program with a non-zero exit code.
[[noreturn]] void ReportAndEnd(const RuntimeError& error);

}  // namespace runtime::win32
