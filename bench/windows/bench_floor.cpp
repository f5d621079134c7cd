// The benchmark's floor: the least a Win32 program does for StartZelmor's work, a window of the
// start window's size, two seconds later the disc's reader started with the start file's document,
// and the end, so that its figures are what Wine costs without our code.
#include <windows.h>

#include "runtime/win32/Handles.h"

namespace {

using runtime::win32::FileHandle;
using runtime::win32::ProcessHandles;

constexpr wchar_t kClassName[] = L"BenchFloor";
constexpr wchar_t kCaption[] = L"Floor";
// The start window's client area: 8145 x 7020 twips at 15 twips a pixel.
constexpr int kClientWidth = 543;
constexpr int kClientHeight = 468;
constexpr DWORD kWindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr UINT_PTR kTimerId = 1;
constexpr UINT kTimerInterval = 2000;
// CreateProcessW's limit without the terminating NUL; also the most a current directory holds.
constexpr int kLongestCommandLine = 32766;

// A text in a fixed buffer: std::wstring would bring the C++ library's string code into the
// floor, whose size is meant to be that of a bare Win32 program.
class FixedText {
  public:
    // Constant, so that the static ones below need no guarded initialization at run time.
    constexpr FixedText() : text_{}, length_(0) {}
    bool Append(const wchar_t* part, int count) {
        if (count < 0 || count > kLongestCommandLine - length_) return false;
        for (int i = 0; i < count; ++i) text_[length_++] = part[i];
        text_[length_] = L'\0';
        return true;
    }
    bool Append(const wchar_t* part) { return Append(part, lstrlenW(part)); }
    bool Append(const FixedText& other) { return Append(other.text_, other.length_); }
    const wchar_t* Get() const { return text_; }
    // CreateProcessW may write into its command line, which this buffer allows.
    wchar_t* Writable() { return text_; }

  private:
    wchar_t text_[kLongestCommandLine + 1];
    int length_;
};

// The text before the first backslash of the current directory: D: anywhere on drive D, as
// StartZelmor takes it.
bool ReadDrive(FixedText& drive) {
    static wchar_t directory[kLongestCommandLine + 1];
    const DWORD length = GetCurrentDirectoryW(kLongestCommandLine + 1, directory);
    if (length == 0 || length > kLongestCommandLine) return false;
    int backslash = 0;
    while (directory[backslash] != L'\0' && directory[backslash] != L'\\') ++backslash;
    return drive.Append(directory, backslash);
}

// The start file's first line, read the plainest way: one block, cut at the first line end, in
// the ANSI code page. The benchmark's start file holds one short line.
bool ReadFirstLine(const FixedText& path, FixedText& line) {
    const FileHandle file(CreateFileW(path.Get(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    char block[4096];
    DWORD read = 0;
    if (!ReadFile(file.get(), block, sizeof block, &read, nullptr)) return false;
    int length = 0;
    while (length < static_cast<int>(read) && block[length] != '\r' && block[length] != '\n') {
        ++length;
    }
    if (length == 0) return true;
    static wchar_t wide[sizeof block];
    const int count = MultiByteToWideChar(CP_ACP, 0, block, length, wide, sizeof block);
    return count > 0 && line.Append(wide, count);
}

// The same command line and the same process start as StartZelmor's: the reader from the
// drive's Reader folder with the document below the drive root, maximized, not waited for.
bool StartReader() {
    // Static: four texts of this size would make a large stack frame for the window procedure.
    static FixedText drive, startFile, document, commandLine;
    if (!ReadDrive(drive)) return false;
    if (!startFile.Append(drive) || !startFile.Append(L"\\CDStart.ini")) return false;
    if (!ReadFirstLine(startFile, document)) return false;
    if (!commandLine.Append(drive) || !commandLine.Append(L"\\Reader\\AcroRd32.exe ") ||
        !commandLine.Append(drive) || !commandLine.Append(L"\\") || !commandLine.Append(document)) {
        return false;
    }

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWMAXIMIZED;
    PROCESS_INFORMATION information{};
    // As StartZelmor does, so that the reader's window may come to the front.
    AllowSetForegroundWindow(ASFW_ANY);
    if (!CreateProcessW(nullptr, commandLine.Writable(), nullptr, nullptr, FALSE,
                        CREATE_DEFAULT_ERROR_MODE, nullptr, nullptr, &startup, &information)) {
        return false;
    }
    const ProcessHandles started(information);
    return true;
}

LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_TIMER:
            // Ends at once from inside the tick, as StartZelmor does: no window is destroyed and
            // no further message is handled. A failure shows in the exit code.
            ExitProcess(StartReader() ? 0 : 1);
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProcW(window, message, wParam, lParam);
    }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = WindowProcedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
    windowClass.lpszClassName = kClassName;
    if (!RegisterClassExW(&windowClass)) return 1;

    RECT frame = {0, 0, kClientWidth, kClientHeight};
    AdjustWindowRectEx(&frame, kWindowStyle, FALSE, 0);
    const HWND window = CreateWindowExW(0,                         // extended style
                                        kClassName,                // class
                                        kCaption,                  // caption
                                        kWindowStyle,              // frame
                                        CW_USEDEFAULT,             // left
                                        CW_USEDEFAULT,             // top
                                        frame.right - frame.left,  // width
                                        frame.bottom - frame.top,  // height
                                        nullptr,                   // owner
                                        nullptr,                   // menu
                                        instance, nullptr);
    if (window == nullptr) return 1;
    if (!SetTimer(window, kTimerId, kTimerInterval, nullptr)) return 1;
    ShowWindow(window, SW_SHOWNORMAL);
    UpdateWindow(window);

    MSG message;
    BOOL got;
    while ((got = GetMessageW(&message, nullptr, 0, 0)) != 0) {
        if (got == -1) return 1;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}
