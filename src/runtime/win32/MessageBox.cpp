// The message box of the event procedures.
#include <windows.h>

#include "runtime/Platform.h"
#include "runtime/RuntimeError.h"
#include "runtime/win32/Application.h"

namespace runtime {

void ShowMessage(const Text& message, int style) {
    const win32::Application& application = win32::TheApplication();
    if (MessageBoxW(application.startWindow, message.Value().c_str(), application.title.c_str(),
                    static_cast<UINT>(style)) == 0) {
        throw RuntimeError(Operation::ShowMessage, message.Value(), GetLastError());
    }
}

}  // namespace runtime
