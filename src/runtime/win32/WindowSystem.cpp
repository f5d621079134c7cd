// The window system: creates the startup window from its stored description, shows it and
// runs the thread's messages until the program ends.
#include <windows.h>

#include <memory>
#include <string_view>

#include "runtime/FormRecord.h"
#include "runtime/Project.h"
#include "runtime/RuntimeError.h"
#include "runtime/win32/Application.h"
#include "runtime/win32/FormWindow.h"

namespace runtime {
namespace {

// The stored description where it lies in the loaded image: a resource stays mapped for the
// process's life and is never copied.
std::string_view StoredDescription(const std::wstring& formName) {
    const HRSRC resource = FindResourceW(nullptr, formName.c_str(), RT_RCDATA);
    const HGLOBAL loaded = resource ? LoadResource(nullptr, resource) : nullptr;
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    if (bytes == nullptr) throw RuntimeError(Operation::CreateWindow, formName, GetLastError());
    return std::string_view(static_cast<const char*>(bytes), SizeofResource(nullptr, resource));
}

std::unique_ptr<win32::FormWindow> CreateStartupWindow(const FormEntry& entry) {
    auto window = std::make_unique<win32::FormWindow>(
        ReadFormRecord(StoredDescription(entry.name), entry.name), entry.create());
    window->Create();
    return window;
}

// Returns the exit code that the window thread's quit message carries.
int RunMessages(const std::wstring& formName) {
    MSG message{};
    for (;;) {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got == 0) return static_cast<int>(message.wParam);
        if (got == -1) {
            win32::ReportAndEnd(RuntimeError(Operation::ReceiveMessage, formName, GetLastError()));
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

}  // namespace

int RunProject(const ProjectDescription& project) {
    win32::ReportCriticalErrorsOurselves();
    win32::TheApplication().title = project.applicationTitle;
    std::unique_ptr<win32::FormWindow> startWindow;
    try {
        startWindow = CreateStartupWindow(project.startupForm);
    } catch (...) {
        win32::ReportFailure(project.startupForm.name);
    }
    win32::TheApplication().startWindow = startWindow->window();
    startWindow->Load();
    startWindow->Show();
    return RunMessages(project.startupForm.name);
}

}  // namespace runtime
