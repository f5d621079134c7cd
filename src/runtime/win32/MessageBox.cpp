// The message box of the event procedures.
#include <windows.h>

#include "runtime/Platform.h"
#include "runtime/RuntimeError.h"
#include "runtime/win32/Application.h"

namespace runtime {

void ShowMessage(const Text& message, int style) {
    const win32::Application& application = win32::TheApplication();
    const HWND owner = application.startWindow;
    const int answer = MessageBoxW(owner, message.Value().c_str(), application.title.c_str(),
                                   static_cast<UINT>(style));
    const DWORD error = GetLastError();
    // Closing the owner closes its box with it. A close of all the program's windows at once
    // (taskkill) may reach the box first and leave the owner's close waiting in the queue. Either
    // close ends the program; the procedure that waited for the box must not go on as if the
    // user had answered.
    MSG waitingClose;
    if (owner != nullptr &&
        (!IsWindow(owner) || PeekMessageW(&waitingClose, owner, WM_CLOSE, WM_CLOSE, PM_NOREMOVE))) {
        throw win32::WindowClosed();
    }
    if (answer == 0) throw RuntimeError(Operation::ShowMessage, message.Value(), error);
}

}  // namespace runtime
