// A window of the program on Win32: made from its stored description, it draws its pictures
// and hands its load event and the ticks of its timers to the procedures that the form binds.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "runtime/Form.h"
#include "runtime/FormDescription.h"
#include "runtime/win32/Handles.h"
#include "runtime/win32/Pictures.h"

namespace runtime::win32 {

// A control of the window with what it shows.
struct FormControl {
    ControlDescription description;
    Bitmap picture;  // images only
};

class FormWindow {
  public:
    FormWindow(FormDescription description, std::unique_ptr<Form> form);
    FormWindow(const FormWindow&) = delete;
    FormWindow& operator=(const FormWindow&) = delete;
    // The window goes with the object: its window procedure reaches the object, so neither may
    // outlive the other.
    ~FormWindow();

    // Creates the window and starts its timers; the window is not shown yet.
    void Create();
    void Load();
    void Show();
    HWND window() const { return window_; }

  private:
    static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam);
    void OnPaint();
    void OnTimer(WPARAM id);
    void Raise(const std::wstring& source, Event event);
    [[noreturn]] void Fail() const;

    FormSettings settings_;
    std::vector<FormControl> controls_;
    std::unique_ptr<Form> form_;
    std::vector<EventBinding> bindings_;
    IconHandle bigIcon_;
    IconHandle smallIcon_;
    HWND window_ = nullptr;
    bool inProcedure_ = false;
};

// Hands the failure being handled to the error report, which ends the program. A failure that
// is no RuntimeError is reported as one of creating the window `formName`.
[[noreturn]] void ReportFailure(const std::wstring& formName);

}  // namespace runtime::win32
