// The directory search: the first ordinary entry at a path.
#include <windows.h>

#include "runtime/Platform.h"
#include "runtime/RuntimeError.h"
#include "runtime/win32/Handles.h"

namespace runtime {
namespace {

// Admits (runtime/Platform.h) takes the entry's attributes as Windows gives them.
static_assert(kReadOnlyAttribute == FILE_ATTRIBUTE_READONLY);
static_assert(kHiddenAttribute == FILE_ATTRIBUTE_HIDDEN);
static_assert(kSystemAttribute == FILE_ATTRIBUTE_SYSTEM);
static_assert(kDirectoryAttribute == FILE_ATTRIBUTE_DIRECTORY);

// A missing folder gives ERROR_PATH_NOT_FOUND, which is not listed here, so FindFile raises for it
// instead of returning the empty text.
bool MeansNotThere(DWORD error) {
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_NO_MORE_FILES;
}

}  // namespace

Text FindFile(const Text& path, int attributes) {
    WIN32_FIND_DATAW entry{};
    win32::FindHandle search(FindFirstFileW(path.Value().c_str(), &entry));
    if (!search) {
        // Read at once, before another system call can replace the code.
        const DWORD error = GetLastError();
        if (MeansNotThere(error)) return Text(L"");
        throw RuntimeError(Operation::SearchDirectory, path.Value(), error);
    }
    for (;;) {
        // FindFirstFileW has already filled the entry, so it is tested before the search moves on;
        // cFileName carries no folder.
        if (Admits(attributes, entry.dwFileAttributes)) return Text(entry.cFileName);
        if (!FindNextFileW(search.get(), &entry)) {
            const DWORD error = GetLastError();
            // Running out of entries is the normal end when none was admitted; other errors mean
            // the search broke off.
            if (MeansNotThere(error)) return Text(L"");
            throw RuntimeError(Operation::SearchDirectory, path.Value(), error);
        }
    }
}

}  // namespace runtime
