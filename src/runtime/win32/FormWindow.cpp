// The window procedure and the steps that make, draw and drive a window of the program.
#include "runtime/win32/FormWindow.h"

#include <algorithm>
#include <new>

#include "runtime/PictureFiles.h"
#include "runtime/RuntimeError.h"
#include "runtime/win32/Application.h"

namespace runtime::win32 {
namespace {

// A fixed frame with a caption: the window has one size, that of its title picture.
constexpr DWORD kWindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

int Pixels(int twips) { return twips / kTwipsPerPixel; }

RECT PixelRectangle(const TwipRectangle& bounds) {
    return {Pixels(bounds.left), Pixels(bounds.top), Pixels(bounds.left + bounds.width),
            Pixels(bounds.top + bounds.height)};
}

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

UINT_PTR TimerId(std::size_t controlIndex) { return controlIndex + 1; }

bool RegisterFormClass(const FormSettings& form, WNDPROC procedure, HICON bigIcon,
                       HICON smallIcon) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hIcon = bigIcon;
    windowClass.hIconSm = smallIcon;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = GetSysColorBrush(SystemColorIndex(form.backColor));
    windowClass.lpszClassName = form.name.c_str();
    return RegisterClassExW(&windowClass) != 0;
}

HWND CreateFormWindow(const FormSettings& form, void* self) {
    RECT frame = {0, 0, Pixels(form.clientWidth), Pixels(form.clientHeight)};
    AdjustWindowRectEx(&frame, kWindowStyle, FALSE, 0);
    return CreateWindowExW(0,                         // extended style
                           form.name.c_str(),         // class
                           form.caption.c_str(),      // caption
                           kWindowStyle,              // frame
                           CW_USEDEFAULT,             // left
                           CW_USEDEFAULT,             // top
                           frame.right - frame.left,  // width
                           frame.bottom - frame.top,  // height
                           nullptr,                   // owner
                           nullptr,                   // menu
                           GetModuleHandleW(nullptr), self);
}

// The class icons cover the caption and the task bar; WM_SETICON makes sure that the window
// itself carries them too.
void SetWindowIcons(HWND window, HICON bigIcon, HICON smallIcon) {
    SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(bigIcon));
    SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon));
}

bool StartTimers(HWND window, const std::vector<FormControl>& controls) {
    for (std::size_t index = 0; index < controls.size(); ++index) {
        const ControlDescription& control = controls[index].description;
        if (control.kind != ControlKind::Timer || !control.enabled || control.interval <= 0) {
            continue;
        }
        if (!SetTimer(window, TimerId(index), static_cast<UINT>(control.interval), nullptr)) {
            return false;
        }
    }
    return true;
}

// A picture is shown at its own size, cut to its control where it is larger.
void DrawImage(HDC dc, const FormControl& image) {
    const RECT bounds = PixelRectangle(image.description.bounds);
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, bounds.left, bounds.top, bounds.right, bounds.bottom);
    image.picture.Draw(dc, bounds.left, bounds.top);
    RestoreDC(dc, saved);
}

// Labels are drawn with no background of their own; an empty caption draws nothing.
void DrawLabel(HDC dc, const ControlDescription& label) {
    if (label.caption.empty()) return;
    RECT bounds = PixelRectangle(label.bounds);
    DrawTextW(dc, label.caption.c_str(), -1, &bounds, DT_WORDBREAK);
}

}  // namespace

FormWindow::FormWindow(FormDescription description, std::unique_ptr<Form> form)
    : settings_(std::move(static_cast<FormSettings&>(description))),
      form_(std::move(form)),
      bindings_(form_->EventBindings()) {
    for (ControlDescription& control : description.controls) {
        FormControl entry{std::move(control), Bitmap()};
        if (entry.description.kind == ControlKind::Image) {
            entry.picture = Bitmap(entry.description.picture);
        }
        controls_.push_back(std::move(entry));
    }
}

FormWindow::~FormWindow() {
    if (window_ != nullptr) DestroyWindow(window_);
}

void FormWindow::Create() {
    if (!settings_.icon.empty()) {
        // The stored description's reader refuses such an icon file already.
        const auto image = FirstIconImage(settings_.icon);
        if (!image) throw RuntimeError(Operation::CreateWindow, settings_.name, kInvalidData);
        bigIcon_ = LoadIconImage(*image, GetSystemMetrics(SM_CXICON));
        smallIcon_ = LoadIconImage(*image, GetSystemMetrics(SM_CXSMICON));
        if (!bigIcon_ || !smallIcon_) Fail();
    }
    if (!RegisterFormClass(settings_, WindowProcedure, bigIcon_.get(), smallIcon_.get())) Fail();
    if (CreateFormWindow(settings_, this) == nullptr) Fail();
    // The timers run from the window's creation: giving Wine the icons costs it some
    // milliseconds, which would otherwise come before the first tick.
    if (!StartTimers(window_, controls_)) Fail();
    SetWindowIcons(window_, bigIcon_.get(), smallIcon_.get());
}

void FormWindow::Load() { Raise(L"Form", Event::Load); }

void FormWindow::Show() {
    ShowWindow(window_, SW_SHOWNORMAL);
    UpdateWindow(window_);
}

void FormWindow::Fail() const {
    throw RuntimeError(Operation::CreateWindow, settings_.name, GetLastError());
}

LRESULT CALLBACK FormWindow::WindowProcedure(HWND window, UINT message, WPARAM wParam,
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
        case WM_NCDESTROY:
            // The window's last message: from here on nothing reaches the object.
            SetWindowLongPtrW(window, GWLP_USERDATA, 0);
            self->window_ = nullptr;
            return DefWindowProcW(window, message, wParam, lParam);
        default:
            return DefWindowProcW(window, message, wParam, lParam);
    }
}

void FormWindow::OnPaint() {
    PAINTSTRUCT paint;
    const HDC dc = BeginPaint(window_, &paint);
    for (const FormControl& control : controls_) {
        if (control.description.kind == ControlKind::Image) DrawImage(dc, control);
    }
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(SystemColorIndex(settings_.foreColor)));
    for (const FormControl& control : controls_) {
        if (control.description.kind == ControlKind::Label) DrawLabel(dc, control.description);
    }
    EndPaint(window_, &paint);
}

void FormWindow::OnTimer(WPARAM id) {
    // While a procedure waits in a message box, its box's message loop still delivers the
    // ticks; they are dropped, or each would open one more box.
    if (inProcedure_) return;
    const std::size_t index = id - 1;
    if (index < controls_.size()) Raise(controls_[index].description.name, Event::Timer);
}

void FormWindow::Raise(const std::wstring& source, Event event) {
    const auto bound = std::find_if(bindings_.begin(), bindings_.end(), [&](const auto& binding) {
        return binding.source == source && binding.event == event;
    });
    if (bound == bindings_.end()) return;
    inProcedure_ = true;
    // No exception may cross the window procedure back into the system.
    try {
        bound->procedure();
    } catch (const WindowClosed&) {
        // The window is gone, or its close is the next message: the message loop ends the
        // program as after any close.
    } catch (...) {
        ReportFailure(settings_.name);
    }
    inProcedure_ = false;
}

void ReportFailure(const std::wstring& formName) {
    try {
        throw;
    } catch (const RuntimeError& error) {
        ReportAndEnd(error);
    } catch (const std::bad_alloc&) {
        ReportAndEnd(RuntimeError(Operation::OutOfMemory, L"", kOutOfMemory));
    } catch (...) {
        ReportAndEnd(RuntimeError(Operation::CreateWindow, formName, kInvalidData));
    }
}

}  // namespace runtime::win32
