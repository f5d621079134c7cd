// box_probe: finds a visible top-level window by its exact title, waiting up to a timeout, and
// describes it on stdout as JSON lines (one object a line, UTF-8): its title, class, owner,
// process, rectangles, whether it is maximized or minimized, and its children with their texts,
// buttons, and whether an icon static holds an icon. It can then press a button of the window
// (BM_CLICK), close it (WM_CLOSE), or close every top-level window of its process at once, top
// of the z-order first, as `taskkill` without /f does.
//
//   box_probe find  <title> [timeout-ms]
//   box_probe click <title> [timeout-ms] [button-text]   (button-text: OK unless given)
//   box_probe close <title> [timeout-ms]
//   box_probe close-process <title> [timeout-ms]
//   box_probe list
//
// Lines: {"event":"waiting",...} at once (so that a caller knows the probe is looking), then
// {"event":"found","window":{...}} or {"event":"timeout",...}, then for click and close
// {"event":"clicked"|"closed",...} or {"event":"failed",...}. list prints one
// {"event":"window",...} line per visible top-level window.
// Exit codes: 0 done, 2 no such window within the timeout, 3 the action failed, 64 usage.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "Utf8.h"

namespace {

constexpr DWORD kDefaultTimeoutMs = 10000;
constexpr DWORD kPollMs = 10;
constexpr UINT kMessageTimeoutMs = 5000;

std::string Json(const std::wstring& text) {
    std::string out = "\"";
    for (const char c : Utf8(text)) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                    out += escaped;
                } else {
                    out += c;
                }
        }
    }
    return out + "\"";
}

std::string Handle(HWND window) {
    char text[24];
    std::snprintf(text, sizeof text, "\"0x%lx\"",
                  static_cast<unsigned long>(reinterpret_cast<ULONG_PTR>(window)));
    return text;
}

std::string Rect(const RECT& rect) {
    return "[" + std::to_string(rect.left) + "," + std::to_string(rect.top) + "," +
           std::to_string(rect.right) + "," + std::to_string(rect.bottom) + "]";
}

// Whole lines through WriteFile: stdout is a pipe of the test driver, and each line must reach
// it at once.
void Emit(const std::string& line) {
    const std::string whole = line + "\n";
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), whole.data(), static_cast<DWORD>(whole.size()),
              &written, nullptr);
}

std::wstring ClassOf(HWND window) {
    wchar_t name[256] = L"";
    GetClassNameW(window, name, 256);
    return name;
}

// WM_GETTEXT reaches windows of other processes (the system carries the text across); the
// timeout keeps a hung window from hanging the probe.
std::wstring TextOf(HWND window) {
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, kMessageTimeoutMs,
                             &length)) {
        wchar_t text[1024] = L"";
        GetWindowTextW(window, text, 1024);
        return text;
    }
    std::vector<wchar_t> text(length + 1, L'\0');
    DWORD_PTR copied = 0;
    SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                        SMTO_ABORTIFHUNG, kMessageTimeoutMs, &copied);
    return std::wstring(text.data(), copied);
}

bool IsClass(HWND window, const wchar_t* name) {
    return _wcsicmp(ClassOf(window).c_str(), name) == 0;
}

struct Child {
    HWND window;
    int id;
    std::wstring className;
    std::wstring text;
    LONG style;
};

BOOL CALLBACK CollectChild(HWND window, LPARAM children) {
    reinterpret_cast<std::vector<Child>*>(children)->push_back({window, GetDlgCtrlID(window),
                                                                ClassOf(window), TextOf(window),
                                                                GetWindowLongW(window, GWL_STYLE)});
    return TRUE;
}

std::vector<Child> ChildrenOf(HWND window) {
    std::vector<Child> children;
    EnumChildWindows(window, CollectChild, reinterpret_cast<LPARAM>(&children));
    return children;
}

std::string Describe(HWND window) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    RECT frame{}, client{};
    GetWindowRect(window, &frame);
    GetClientRect(window, &client);
    POINT corner = {0, 0};
    ClientToScreen(window, &corner);
    OffsetRect(&client, corner.x, corner.y);
    const HWND owner = GetWindow(window, GW_OWNER);

    std::string statics, buttons, others;
    for (const Child& child : ChildrenOf(window)) {
        const std::string common =
            "{\"id\":" + std::to_string(child.id) + ",\"text\":" + Json(child.text) +
            ",\"visible\":" + (IsWindowVisible(child.window) ? "true" : "false");
        if (_wcsicmp(child.className.c_str(), L"Static") == 0) {
            // SS_ICON is a type, not a flag: the low bits of the style.
            const bool iconStatic = (child.style & SS_TYPEMASK) == SS_ICON;
            DWORD_PTR icon = 0;
            if (iconStatic) {
                SendMessageTimeoutW(child.window, STM_GETICON, 0, 0, SMTO_ABORTIFHUNG,
                                    kMessageTimeoutMs, &icon);
            }
            statics += std::string(statics.empty() ? "" : ",") + common +
                       ",\"icon_static\":" + (iconStatic ? "true" : "false") +
                       ",\"holds_icon\":" + (icon != 0 ? "true" : "false") + "}";
        } else if (_wcsicmp(child.className.c_str(), L"Button") == 0) {
            buttons += std::string(buttons.empty() ? "" : ",") + common + "}";
        } else {
            others += std::string(others.empty() ? "" : ",") + common +
                      ",\"class\":" + Json(child.className) + "}";
        }
    }
    return "{\"hwnd\":" + Handle(window) + ",\"title\":" + Json(TextOf(window)) +
           ",\"class\":" + Json(ClassOf(window)) + ",\"pid\":" + std::to_string(process) +
           ",\"owner\":" + (owner ? Handle(owner) : "null") +
           ",\"owner_title\":" + (owner ? Json(TextOf(owner)) : "null") +
           ",\"zoomed\":" + (IsZoomed(window) ? "true" : "false") +
           ",\"iconic\":" + (IsIconic(window) ? "true" : "false") +
           ",\"window_rect\":" + Rect(frame) + ",\"client_rect\":" + Rect(client) +
           ",\"statics\":[" + statics + "],\"buttons\":[" + buttons + "],\"others\":[" + others +
           "]}";
}

struct Search {
    const std::wstring* title;
    std::vector<HWND> found;
};

// The title as the system keeps it: GetWindowTextW sends no message to a window of another
// process, so a busy window does not slow the search down.
std::wstring TitleOf(HWND window) {
    wchar_t title[1024] = L"";
    GetWindowTextW(window, title, 1024);
    return title;
}

BOOL CALLBACK CollectTopLevel(HWND window, LPARAM search) {
    auto* wanted = reinterpret_cast<Search*>(search);
    if (!IsWindowVisible(window)) return TRUE;
    if (wanted->title == nullptr || TitleOf(window) == *wanted->title) {
        wanted->found.push_back(window);
    }
    return TRUE;
}

std::vector<HWND> VisibleTopLevel(const std::wstring* title) {
    Search search{title, {}};
    EnumWindows(CollectTopLevel, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND WaitForWindow(const std::wstring& title, DWORD timeoutMs) {
    const ULONGLONG start = GetTickCount64();
    Emit("{\"event\":\"waiting\",\"title\":" + Json(title) +
         ",\"timeout_ms\":" + std::to_string(timeoutMs) + "}");
    for (;;) {
        const std::vector<HWND> found = VisibleTopLevel(&title);
        if (!found.empty()) {
            Emit("{\"event\":\"found\",\"elapsed_ms\":" + std::to_string(GetTickCount64() - start) +
                 ",\"matches\":" + std::to_string(found.size()) +
                 ",\"window\":" + Describe(found.front()) + "}");
            return found.front();
        }
        if (GetTickCount64() - start >= timeoutMs) {
            Emit("{\"event\":\"timeout\",\"title\":" + Json(title) + "}");
            return nullptr;
        }
        Sleep(kPollMs);
    }
}

int Click(HWND window, const std::wstring& buttonText) {
    for (const Child& child : ChildrenOf(window)) {
        if (!IsClass(child.window, L"Button") || child.text != buttonText) continue;
        DWORD_PTR ignored = 0;
        // The box ends in the click, so the owner may be gone before the answer: not a failure.
        SendMessageTimeoutW(child.window, BM_CLICK, 0, 0, SMTO_ABORTIFHUNG, kMessageTimeoutMs,
                            &ignored);
        Emit("{\"event\":\"clicked\",\"button\":" + Json(buttonText) + "}");
        return 0;
    }
    Emit("{\"event\":\"failed\",\"reason\":\"no button\",\"button\":" + Json(buttonText) + "}");
    return 3;
}

int Close(HWND window) {
    if (!PostMessageW(window, WM_CLOSE, 0, 0)) {
        Emit("{\"event\":\"failed\",\"reason\":\"WM_CLOSE not posted\",\"error\":" +
             std::to_string(GetLastError()) + "}");
        return 3;
    }
    Emit("{\"event\":\"closed\"}");
    return 0;
}

struct ProcessWindows {
    DWORD process;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectOfProcess(HWND window, LPARAM windows) {
    auto* wanted = reinterpret_cast<ProcessWindows*>(windows);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == wanted->process && IsWindowVisible(window)) wanted->found.push_back(window);
    return TRUE;
}

// All windows are found first and then posted to, so that the first close cannot change which
// windows the others reach.
int CloseProcess(HWND window) {
    ProcessWindows windows{0, {}};
    GetWindowThreadProcessId(window, &windows.process);
    EnumWindows(CollectOfProcess, reinterpret_cast<LPARAM>(&windows));
    for (HWND each : windows.found) {
        if (!PostMessageW(each, WM_CLOSE, 0, 0)) {
            Emit("{\"event\":\"failed\",\"reason\":\"WM_CLOSE not posted\",\"error\":" +
                 std::to_string(GetLastError()) + "}");
            return 3;
        }
    }
    Emit("{\"event\":\"closed\",\"windows\":" + std::to_string(windows.found.size()) + "}");
    return 0;
}

int Usage() {
    Emit(
        "{\"event\":\"usage\",\"text\":\"box_probe find|click|close|close-process <title> "
        "[timeout-ms] "
        "[button-text] | box_probe list\"}");
    return 64;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) return Usage();
    const std::wstring command = argv[1];
    if (command == L"list") {
        for (HWND window : VisibleTopLevel(nullptr)) {
            Emit("{\"event\":\"window\",\"window\":" + Describe(window) + "}");
        }
        return 0;
    }
    if (argc < 3 || (command != L"find" && command != L"click" && command != L"close" &&
                     command != L"close-process")) {
        return Usage();
    }
    const std::wstring title = argv[2];
    const DWORD timeoutMs =
        argc > 3 ? static_cast<DWORD>(std::wcstoul(argv[3], nullptr, 10)) : kDefaultTimeoutMs;
    const HWND window = WaitForWindow(title, timeoutMs);
    if (window == nullptr) return 2;
    if (command == L"click") return Click(window, argc > 4 ? argv[4] : L"OK");
    if (command == L"close") return Close(window);
    if (command == L"close-process") return CloseProcess(window);
    return 0;
}
