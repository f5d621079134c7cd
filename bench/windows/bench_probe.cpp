// The benchmark's probe: runs beside the programs under test in the same Wine session and writes
// one line for each top-level window that is created and for each end of a process that owns
// one, all on one clock, until its standard input ends.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "runtime/win32/Handles.h"

#include "Utf8.h"

namespace {

using runtime::win32::KernelHandle;

struct WinEventHookTraits {
    static HWINEVENTHOOK Invalid() { return nullptr; }
    static void Close(HWINEVENTHOOK hook) { UnhookWinEvent(hook); }
};
using WinEventHook = runtime::win32::UniqueHandle<HWINEVENTHOOK, WinEventHookTraits>;

// The Unix epoch in FILETIME units, so that the lines compare with the driver's time.time_ns().
constexpr std::int64_t kUnixEpoch = 116444736000000000;

std::int64_t Microseconds(const FILETIME& time) {
    const std::int64_t ticks =
        (static_cast<std::int64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    return (ticks - kUnixEpoch) / 10;
}

std::int64_t Now() {
    FILETIME now;
    GetSystemTimePreciseAsFileTime(&now);
    return Microseconds(now);
}

void WriteLine(const std::string& line) {
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

struct WatchedProcess {
    KernelHandle process;
    std::int64_t created = 0;
};

// Kept open from the first window on: Wine forgets a process's times once no handle is left,
// and an open handle is also what tells the moment it ended.
std::map<DWORD, WatchedProcess> watched;

WatchedProcess& Watch(DWORD processId) {
    auto found = watched.find(processId);
    if (found != watched.end()) return found->second;
    WatchedProcess& process = watched[processId];
    process.process.reset(
        OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, processId));
    FILETIME created, exited, kernel, user;
    if (process.process &&
        GetProcessTimes(process.process.get(), &created, &exited, &kernel, &user)) {
        process.created = Microseconds(created);
    }
    return process;
}

std::wstring WindowText(HWND window) {
    wchar_t text[256] = L"";
    GetWindowTextW(window, text, 256);
    return text;
}

std::wstring ClassName(HWND window) {
    wchar_t name[256] = L"";
    GetClassNameW(window, name, 256);
    return name;
}

// Out of context, so the callback runs on this thread from its message loop and the watched
// programs only post the event.
void CALLBACK OnWinEvent(HWINEVENTHOOK, DWORD, HWND window, LONG object, LONG child, DWORD,
                         DWORD eventTick) {
    const std::int64_t seen = Now();
    // The event's own tick, taken in the program that created the window, against this one's
    // tells how late the line's time is.
    const DWORD seenTick = GetTickCount();
    if (object != OBJID_WINDOW || child != CHILDID_SELF || window == nullptr) return;
    if (GetAncestor(window, GA_PARENT) != GetDesktopWindow()) return;
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    if (processId == 0) return;
    const WatchedProcess& process = Watch(processId);
    WriteLine("create\t" + std::to_string(seen) + "\t" + std::to_string(seenTick - eventTick) +
              "\t" + std::to_string(processId) + "\t" + std::to_string(process.created) + "\t" +
              Utf8(ClassName(window)) + "\t" + Utf8(WindowText(window)));
}

void ReportEnd(DWORD processId, const WatchedProcess& process) {
    FILETIME created, exited, kernel, user;
    std::int64_t ended = 0;
    if (GetProcessTimes(process.process.get(), &created, &exited, &kernel, &user)) {
        ended = Microseconds(exited);
    }
    WriteLine("exit\t" + std::to_string(Now()) + "\t" + std::to_string(processId) + "\t" +
              std::to_string(ended));
}

DWORD WINAPI WaitForEndOfInput(void* mainThread) {
    char buffer[256];
    DWORD got = 0;
    while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), buffer, sizeof buffer, &got, nullptr) &&
           got > 0) {
    }
    PostThreadMessageW(static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(mainThread)), WM_QUIT, 0,
                       0);
    return 0;
}

}  // namespace

int wmain() {
    const WinEventHook hook(SetWinEventHook(EVENT_OBJECT_CREATE, EVENT_OBJECT_CREATE, nullptr,
                                            OnWinEvent, 0, 0,
                                            WINEVENT_OUTOFCONTEXT | WINEVENT_SKIPOWNPROCESS));
    if (!hook) {
        std::fprintf(stderr, "SetWinEventHook failed: %lu\n", GetLastError());
        return 1;
    }
    // The message queue exists before the input thread may post to it.
    MSG message;
    PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);
    const KernelHandle input(CreateThread(
        nullptr, 0, WaitForEndOfInput,
        reinterpret_cast<void*>(static_cast<std::uintptr_t>(GetCurrentThreadId())), 0, nullptr));
    if (!input) return 1;
    WriteLine("ready\t" + std::to_string(Now()));

    for (;;) {
        std::vector<HANDLE> handles;
        std::vector<DWORD> processIds;
        for (const auto& [processId, process] : watched) {
            if (!process.process || handles.size() == MAXIMUM_WAIT_OBJECTS - 1) continue;
            handles.push_back(process.process.get());
            processIds.push_back(processId);
        }
        const DWORD woken = MsgWaitForMultipleObjects(static_cast<DWORD>(handles.size()),
                                                      handles.data(), FALSE, INFINITE, QS_ALLINPUT);
        if (woken < WAIT_OBJECT_0 + handles.size()) {
            const DWORD processId = processIds[woken - WAIT_OBJECT_0];
            ReportEnd(processId, watched[processId]);
            watched.erase(processId);
            continue;
        }
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) return 0;
            DispatchMessageW(&message);
        }
    }
}
