// runtime_checks: runs one part of the program's runtime on Win32 and says by its exit code
// whether it behaved, for what only a real window system can show. One check a run, since a
// window class is registered once a process:
//
//   runtime_checks error-mode             the runtime's start sets the error mode: prints the
//                                         mode that the window's load handler reads, in decimal
//   runtime_checks report-after-quit      a failure reported while a quit message waits: its box
//                                         must show (a caller presses OK); exits 1 like any report
//   runtime_checks window-ends-with-object   a window object destroyed takes its window along:
//                                         0 when it did
//   runtime_checks object-lets-go-of-window  a window destroyed from outside is let go of by its
//                                         object: 0 when it was
//
// Exit codes beside these: 64 usage, 70 the check could not be set up.
#include <windows.h>

#include <memory>
#include <string>
#include <string_view>

#include "runtime/Form.h"
#include "runtime/FormRecord.h"
#include "runtime/Project.h"
#include "runtime/RuntimeError.h"
#include "runtime/win32/FormWindow.h"

namespace {

constexpr wchar_t kFormName[] = L"ProbeForm";
constexpr int kUsage = 64;
constexpr int kSetupFailed = 70;

// A window whose load handler does what the check needs.
class ProbeForm : public runtime::Form {
  public:
    explicit ProbeForm(void (*load)()) : load_(load) {}
    std::vector<runtime::EventBinding> EventBindings() override {
        return {{L"Form", runtime::Event::Load, load_}};
    }

  private:
    void (*load_)();
};

int RunProbeProject(void (*load)()) {
    const runtime::ProjectDescription project = {
        0x0407,
        0x0409,
        runtime::Threading::Single,
        {kFormName, [load] { return std::make_unique<ProbeForm>(load); }},
        L"RuntimeChecks",
        L"runtime_checks",
        L"",
        L"RuntimeChecks",
    };
    return runtime::RunProject(project);
}

// SetErrorMode is the one way to read the mode on every Windows; the mode is put back at once.
// It goes out on stdout: Wine hands only the low 8 bits of an exit code to its caller.
void PrintErrorMode() {
    const UINT mode = SetErrorMode(0);
    SetErrorMode(mode);
    const std::string line = std::to_string(mode) + "\n";
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), line.data(), static_cast<DWORD>(line.size()),
              &written, nullptr);
    ExitProcess(0);
}

void FailWithQuitWaiting() {
    PostQuitMessage(0);
    throw runtime::RuntimeError(runtime::Operation::OpenFile, L"X:\\Probe.ini",
                                ERROR_FILE_NOT_FOUND);
}

std::string_view StoredProbeForm() {
    const HRSRC resource = FindResourceW(nullptr, kFormName, RT_RCDATA);
    const HGLOBAL loaded = resource ? LoadResource(nullptr, resource) : nullptr;
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    if (bytes == nullptr) return {};
    return std::string_view(static_cast<const char*>(bytes), SizeofResource(nullptr, resource));
}

std::unique_ptr<runtime::win32::FormWindow> CreatedWindow() {
    auto window = std::make_unique<runtime::win32::FormWindow>(
        runtime::ReadFormRecord(StoredProbeForm(), kFormName), std::make_unique<ProbeForm>([] {}));
    window->Create();
    return window;
}

int WindowEndsWithObject() {
    auto window = CreatedWindow();
    const HWND handle = window->window();
    if (!IsWindow(handle)) return kSetupFailed;
    window.reset();
    return IsWindow(handle) ? 1 : 0;
}

int ObjectLetsGoOfWindow() {
    auto window = CreatedWindow();
    const HWND handle = window->window();
    if (!DestroyWindow(handle)) return kSetupFailed;
    // The object must not keep the handle of a window that is gone, nor destroy it again.
    return window->window() == nullptr ? 0 : 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) return kUsage;
    const std::wstring check = argv[1];
    try {
        if (check == L"error-mode") return RunProbeProject(PrintErrorMode);
        if (check == L"report-after-quit") return RunProbeProject(FailWithQuitWaiting);
        if (check == L"window-ends-with-object") return WindowEndsWithObject();
        if (check == L"object-lets-go-of-window") return ObjectLetsGoOfWindow();
    } catch (const runtime::RuntimeError&) {
        return kSetupFailed;
    }
    return kUsage;
}
