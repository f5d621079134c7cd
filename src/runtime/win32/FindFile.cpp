// The directory search: the first ordinary entry at a path.
#include <windows.h>

#include "runtime/Platform.h"
#include "runtime/RuntimeError.h"
#include "runtime/win32/Handles.h"

namespace runtime {
namespace {

// With the selection 0 only ordinary files count: folders, hidden and system entries do not
// (read-only ones do). Wider selections are not needed by the program.
bool Admits(int attributes, DWORD entryAttributes) {
    DWORD excluded = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    excluded &= ~static_cast<DWORD>(attributes);
    return (entryAttributes & excluded) == 0;
}

bool MeansNotThere(DWORD error) {
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_NO_MORE_FILES;
}

}  // namespace

Text FindFile(const Text& path, int attributes) {
    WIN32_FIND_DATAW entry{};
    win32::FindHandle search(FindFirstFileW(path.Value().c_str(), &entry));
    if (!search) {
        const DWORD error = GetLastError();
        if (MeansNotThere(error)) return Text(L"");
        throw RuntimeError(Operation::SearchDirectory, path.Value(), error);
    }
    for (;;) {
        if (Admits(attributes, entry.dwFileAttributes)) return Text(entry.cFileName);
        if (!FindNextFileW(search.get(), &entry)) {
            const DWORD error = GetLastError();
            if (MeansNotThere(error)) return Text(L"");
            throw RuntimeError(Operation::SearchDirectory, path.Value(), error);
        }
    }
}

}  // namespace runtime
