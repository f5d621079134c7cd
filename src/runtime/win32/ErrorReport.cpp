// The default error report: every failure that reaches the window system ends here.
#include <windows.h>

#include "runtime/ErrorText.h"
#include "runtime/win32/Application.h"

namespace runtime::win32 {
namespace {

constexpr UINT kErrorExitCode = 1;

std::wstring SystemMessage(std::uint32_t code) {
    wchar_t* buffer = nullptr;
    DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN), reinterpret_cast<wchar_t*>(&buffer),
        0, nullptr);
    if (length == 0) {
        // No German text on this system: the system's own language is better than none.
        length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                    FORMAT_MESSAGE_IGNORE_INSERTS,
                                nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    }
    // Without a text of the system's the report still names the code.
    if (length == 0 || buffer == nullptr) return L"";
    std::wstring message(buffer, length);
    LocalFree(buffer);
    while (!message.empty() && (message.back() == L'\r' || message.back() == L'\n')) {
        message.pop_back();
    }
    return message;
}

}  // namespace

Application& TheApplication() {
    static Application application;
    return application;
}

void ReportCriticalErrorsOurselves() {
    // A drive without its disc or a network drive that has gone would otherwise make Windows
    // show its own box (Abbrechen, Wiederholen, Weiter) before the call fails, and only then
    // our report. With these the call fails at once, and the report is the only box.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
}

void ReportAndEnd(const RuntimeError& error) {
    const std::wstring text =
        ErrorText(error, error.fromSystem() ? SystemMessage(error.systemCode()) : L"");
    // A quit message still waiting would end the box's own message loop at once, before the box
    // is ever shown: a window that was destroyed on the failure's way here posted one.
    MSG quit;
    PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
    // Task-modal without an owner: the report must show even when the start window is not
    // shown yet (a failure while it loads) or gone.
    MessageBoxW(nullptr, text.c_str(), TheApplication().title.c_str(),
                MB_OK | MB_ICONERROR | MB_TASKMODAL);
    ExitProcess(kErrorExitCode);
}

}  // namespace runtime::win32
