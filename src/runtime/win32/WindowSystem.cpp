// The window system: creates a window from its stored description, runs its timers on the
// window's thread and hands its events to the procedures that the window binds.
#include <windows.h>

#include <map>
#include <memory>
#include <new>
#include <vector>

#include "runtime/FormDescription.h"
#include "runtime/Project.h"
#include "runtime/RuntimeError.h"
#include "runtime/win32/Application.h"
#include "runtime/win32/Handles.h"
#include "runtime/win32/Pictures.h"

namespace runtime {
namespace {

using win32::Bitmap;
using win32::IconHandle;

// A fixed frame with a caption: the window has one size, that of its title picture.
constexpr DWORD kWindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

int Pixels(int twips) { return twips / kTwipsPerPixel; }

int SystemColorIndex(SystemColor color) {
    switch (color) {
        case SystemColor::Window:
            return COLOR_WINDOW;
        case SystemColor::WindowText:
            return COLOR_WINDOWTEXT;
        case SystemColor::HighlightText:
            return COLOR_HIGHLIGHTTEXT;
        case SystemColor::ButtonFace:
            return COLOR_BTNFACE;
    }
    return COLOR_WINDOW;
}

std::string StoredDescription(const std::wstring& formName) {
    HRSRC resource = FindResourceW(nullptr, formName.c_str(), MAKEINTRESOURCEW(10));  // RT_RCDATA
    HGLOBAL loaded = resource ? LoadResource(nullptr, resource) : nullptr;
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    if (bytes == nullptr) throw RuntimeError(Operation::CreateWindow, formName, GetLastError());
    return std::string(static_cast<const char*>(bytes), SizeofResource(nullptr, resource));
}

[[noreturn]] void ReportFailure(const std::wstring& formName) {
    try {
        throw;
    } catch (const RuntimeError& error) {
        win32::ReportAndEnd(error);
    } catch (const std::bad_alloc&) {
        win32::ReportAndEnd(RuntimeError(Operation::OutOfMemory, L"", ERROR_NOT_ENOUGH_MEMORY));
    } catch (...) {
        win32::ReportAndEnd(RuntimeError(Operation::CreateWindow, formName, ERROR_INVALID_DATA));
    }
}

class FormWindow {
  public:
    FormWindow(FormDescription description, std::unique_ptr<Form> form)
        : description_(std::move(description)), form_(std::move(form)) {
        for (EventBinding& binding : form_->EventBindings()) {
            procedures_[{binding.source, binding.event}] = std::move(binding.procedure);
        }
        for (const ControlDescription& control : description_.controls) {
            if (control.kind == ControlKind::Image) pictures_.emplace_back(control.picture);
        }
        bigIcon_ = win32::LoadIconFile(description_.icon, GetSystemMetrics(SM_CXICON));
        smallIcon_ = win32::LoadIconFile(description_.icon, GetSystemMetrics(SM_CXSMICON));
    }

    // Creates the window and starts its timers; the window is not shown yet.
    void Create() {
        const HINSTANCE instance = GetModuleHandleW(nullptr);
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = WindowProcedure;
        windowClass.hInstance = instance;
        windowClass.hIcon = bigIcon_.get();
        windowClass.hIconSm = smallIcon_.get();
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        windowClass.hbrBackground = GetSysColorBrush(SystemColorIndex(description_.backColor));
        windowClass.lpszClassName = description_.name.c_str();
        if (!RegisterClassExW(&windowClass)) Fail();

        RECT frame = {0, 0, Pixels(description_.clientWidth), Pixels(description_.clientHeight)};
        AdjustWindowRectEx(&frame, kWindowStyle, FALSE, 0);
        const HWND window = CreateWindowExW(0,                             // extended style
                                            description_.name.c_str(),     // class
                                            description_.caption.c_str(),  // caption
                                            kWindowStyle,                  // frame
                                            CW_USEDEFAULT,                 // left
                                            CW_USEDEFAULT,                 // top
                                            frame.right - frame.left,      // width
                                            frame.bottom - frame.top,      // height
                                            nullptr,                       // owner
                                            nullptr,                       // menu
                                            instance, this);
        if (window == nullptr) Fail();
        SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(bigIcon_.get()));
        SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon_.get()));
        for (std::size_t index = 0; index < description_.controls.size(); ++index) {
            const ControlDescription& control = description_.controls[index];
            if (control.kind == ControlKind::Timer && control.enabled && control.interval > 0) {
                if (!SetTimer(window, TimerId(index), static_cast<UINT>(control.interval),
                              nullptr)) {
                    Fail();
                }
            }
        }
    }

    void Load() { Raise(L"Form", Event::Load); }

    void Show() {
        ShowWindow(window_, SW_SHOWNORMAL);
        UpdateWindow(window_);
    }

    HWND window() const { return window_; }

  private:
    static UINT_PTR TimerId(std::size_t controlIndex) { return controlIndex + 1; }

    [[noreturn]] void Fail() {
        throw RuntimeError(Operation::CreateWindow, description_.name, GetLastError());
    }

    static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam) {
        if (message == WM_NCCREATE) {
            auto* self =
                static_cast<FormWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
            self->window_ = window;
            SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        }
        auto* self = reinterpret_cast<FormWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (self == nullptr) return DefWindowProcW(window, message, wParam, lParam);
        switch (message) {
            case WM_PAINT:
                self->OnPaint();
                return 0;
            case WM_TIMER:
                self->OnTimer(wParam);
                return 0;
            case WM_DESTROY:
                PostQuitMessage(0);
                return 0;
            default:
                return DefWindowProcW(window, message, wParam, lParam);
        }
    }

    void OnPaint() {
        PAINTSTRUCT paint;
        const HDC dc = BeginPaint(window_, &paint);
        std::size_t picture = 0;
        for (const ControlDescription& control : description_.controls) {
            if (control.kind != ControlKind::Image) continue;
            // A picture is shown at its own size, cut to its control where it is larger.
            const int saved = SaveDC(dc);
            const int left = Pixels(control.bounds.left);
            const int top = Pixels(control.bounds.top);
            IntersectClipRect(dc, left, top, left + Pixels(control.bounds.width),
                              top + Pixels(control.bounds.height));
            pictures_[picture++].Draw(dc, left, top);
            RestoreDC(dc, saved);
        }
        // Labels are drawn with no ground of their own; an empty caption draws nothing.
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(SystemColorIndex(description_.foreColor)));
        for (const ControlDescription& control : description_.controls) {
            if (control.kind != ControlKind::Label || control.caption.empty()) continue;
            RECT bounds = {Pixels(control.bounds.left), Pixels(control.bounds.top),
                           Pixels(control.bounds.left + control.bounds.width),
                           Pixels(control.bounds.top + control.bounds.height)};
            DrawTextW(dc, control.caption.c_str(), -1, &bounds, DT_WORDBREAK);
        }
        EndPaint(window_, &paint);
    }

    void OnTimer(WPARAM id) {
        // While a procedure waits in a message box, its box's message loop still delivers the
        // ticks; they are dropped, or each would open one more box.
        if (inProcedure_) return;
        const std::size_t index = id - 1;
        if (index < description_.controls.size()) {
            Raise(description_.controls[index].name, Event::Timer);
        }
    }

    void Raise(const std::wstring& source, Event event) {
        const auto bound = procedures_.find({source, event});
        if (bound == procedures_.end()) return;
        inProcedure_ = true;
        // No exception may cross the window procedure back into the system.
        try {
            bound->second();
        } catch (...) {
            ReportFailure(description_.name);
        }
        inProcedure_ = false;
    }

    FormDescription description_;
    std::unique_ptr<Form> form_;
    std::map<std::pair<std::wstring, Event>, std::function<void()>> procedures_;
    std::vector<Bitmap> pictures_;
    IconHandle bigIcon_;
    IconHandle smallIcon_;
    HWND window_ = nullptr;
    bool inProcedure_ = false;
};

}  // namespace

int RunProject(const ProjectDescription& project) {
    win32::ReportCriticalErrorsOurselves();
    win32::TheApplication().title = project.applicationTitle;
    std::unique_ptr<FormWindow> startWindow;
    try {
        startWindow = std::make_unique<FormWindow>(
            ParseFormDescription(StoredDescription(project.startupForm.name)),
            project.startupForm.create());
        startWindow->Create();
    } catch (...) {
        ReportFailure(project.startupForm.name);
    }
    win32::TheApplication().startWindow = startWindow->window();
    startWindow->Load();
    startWindow->Show();

    MSG message{};
    BOOL got;
    while ((got = GetMessageW(&message, nullptr, 0, 0)) != 0) {
        if (got == -1) break;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}

}  // namespace runtime
