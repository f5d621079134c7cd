// The stand-in document reader. It writes down how it was started (command line, show state,
// error mode, process id) into the file that STANDIN_READER_RECORD names, shows a small window that
// says the same, and runs until that window is closed or STANDIN_READER_LIFETIME_MS have passed.
#include <windows.h>

#include <cstdlib>
#include <string>

#include "Utf8.h"

namespace {

constexpr wchar_t kWindowClass[] = L"StandInReader";
constexpr wchar_t kWindowTitle[] = L"AcroRd32 (Platzhalter)";
constexpr UINT_PTR kLifetimeTimer = 1;

std::wstring Environment(const wchar_t* name) {
    const DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
    if (size == 0) return L"";
    std::wstring value(size, L'\0');
    value.resize(GetEnvironmentVariableW(name, value.data(), size));
    return value;
}

// STARTUPINFO.wShowWindow when the starter set STARTF_USESHOWWINDOW, -1 when it did not.
int RequestedShowState() {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    GetStartupInfoW(&startup);
    return (startup.dwFlags & STARTF_USESHOWWINDOW) ? startup.wShowWindow : -1;
}

// The error mode that the starter handed down. SetErrorMode is the only way to read it on every
// Windows; the mode is put back at once.
UINT StartedErrorMode() {
    const UINT mode = SetErrorMode(0);
    SetErrorMode(mode);
    return mode;
}

// Under Wine a test may name the record by its Unix path; Wine's own export turns it into a
// Windows path (on Windows the export does not exist and the name is used as it is).
std::wstring WindowsPath(const std::wstring& path) {
    if (path.empty() || path[0] != L'/') return path;
    using ToDos = LPWSTR(CDECL*)(LPCSTR);
    const auto toDos = reinterpret_cast<ToDos>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_dos_file_name")));
    if (toDos == nullptr) return path;
    const LPWSTR dos = toDos(Utf8(path).c_str());
    if (dos == nullptr) return path;
    std::wstring converted(dos);
    HeapFree(GetProcessHeap(), 0, dos);
    return converted;
}

// Written beside the record and renamed into place, so that a reader of the record never sees
// half of it.
bool WriteRecord(const std::wstring& path, const std::string& content) {
    const std::wstring temporary = path + L"." + std::to_wstring(GetCurrentProcessId()) + L".tmp";
    const HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const bool complete =
        WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr) &&
        written == content.size();
    CloseHandle(file);
    if (!complete || !MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        DeleteFileW(temporary.c_str());
        return false;
    }
    return true;
}

std::wstring ShowStateName(int state) {
    switch (state) {
        case -1:
            return L"nicht angegeben (kein STARTF_USESHOWWINDOW)";
        case SW_HIDE:
            return L"SW_HIDE";
        case SW_SHOWNORMAL:
            return L"SW_SHOWNORMAL";
        case SW_SHOWMINIMIZED:
            return L"SW_SHOWMINIMIZED";
        case SW_SHOWMAXIMIZED:
            return L"SW_SHOWMAXIMIZED";
        case SW_SHOWNOACTIVATE:
            return L"SW_SHOWNOACTIVATE";
        case SW_SHOW:
            return L"SW_SHOW";
        case SW_MINIMIZE:
            return L"SW_MINIMIZE";
        case SW_SHOWMINNOACTIVE:
            return L"SW_SHOWMINNOACTIVE";
        case SW_SHOWNA:
            return L"SW_SHOWNA";
        case SW_RESTORE:
            return L"SW_RESTORE";
        case SW_SHOWDEFAULT:
            return L"SW_SHOWDEFAULT";
        default:
            return L"unbekannt";
    }
}

struct Reader {
    std::wstring report;  // what the window shows
};

void OnPaint(HWND window, const Reader& reader) {
    PAINTSTRUCT paint;
    const HDC dc = BeginPaint(window, &paint);
    RECT client;
    GetClientRect(window, &client);
    InflateRect(&client, -8, -8);
    SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    DrawTextW(dc, reader.report.c_str(), -1, &client, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
    EndPaint(window, &paint);
}

LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        SetWindowLongPtrW(
            window, GWLP_USERDATA,
            reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
    }
    const auto* reader = reinterpret_cast<const Reader*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (reader == nullptr) return DefWindowProcW(window, message, wParam, lParam);
    switch (message) {
        case WM_PAINT:
            OnPaint(window, *reader);
            return 0;
        case WM_SIZE:
            InvalidateRect(window, nullptr, TRUE);  // the text wraps to the new width
            return 0;
        case WM_TIMER:
            // Ends without destroying the window first: under Wine without a window manager,
            // DestroyWindow waits about two seconds for the window to be withdrawn.
            if (wParam == kLifetimeTimer) PostQuitMessage(0);
            return 0;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProcW(window, message, wParam, lParam);
    }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    const std::wstring commandLine = GetCommandLineW();
    const int showState = RequestedShowState();
    const UINT errorMode = StartedErrorMode();

    const std::wstring record = Environment(L"STANDIN_READER_RECORD");
    if (!record.empty()) {
        const std::string content = "command_line=" + Utf8(commandLine) + "\n" +
                                    "show_window=" + std::to_string(showState) + "\n" +
                                    "error_mode=" + std::to_string(errorMode) + "\n" +
                                    "pid=" + std::to_string(GetCurrentProcessId()) + "\n";
        WriteRecord(WindowsPath(record), content);
    }

    Reader reader;
    reader.report = L"Befehlszeile:\n" + commandLine + L"\n\nFensterzustand: " +
                    std::to_wstring(showState) + L" (" + ShowStateName(showState) + L")";

    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = WindowProcedure;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
    windowClass.lpszClassName = kWindowClass;
    if (!RegisterClassExW(&windowClass)) return 1;

    const HWND window = CreateWindowExW(0,                    // extended style
                                        kWindowClass,         // class
                                        kWindowTitle,         // caption
                                        WS_OVERLAPPEDWINDOW,  // frame
                                        CW_USEDEFAULT,        // left
                                        CW_USEDEFAULT,        // top
                                        480,                  // width
                                        200,                  // height
                                        nullptr,              // owner
                                        nullptr,              // menu
                                        instance, &reader);
    if (window == nullptr) return 1;

    const int lifetime = std::atoi(Utf8(Environment(L"STANDIN_READER_LIFETIME_MS")).c_str());
    if (lifetime > 0) SetTimer(window, kLifetimeTimer, static_cast<UINT>(lifetime), nullptr);

    // The window opens as the starter asked (maximized for StartZelmor). Named outright: Wine
    // does not apply the startup show state to SW_SHOWDEFAULT.
    ShowWindow(window, showState >= 0 ? showState : SW_SHOWNORMAL);
    UpdateWindow(window);

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
