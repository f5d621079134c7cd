// The process's current directory.
#include <windows.h>

#include <string>

#include "runtime/Platform.h"
#include "runtime/RuntimeError.h"

namespace runtime {

Text CurrentDirectory() {
    // The directory may change length between the two calls in theory; ask until it fits.
    std::wstring directory(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetCurrentDirectoryW(static_cast<DWORD>(directory.size()), directory.data());
        if (length == 0) {
            throw RuntimeError(Operation::ReadCurrentDirectory, L"", GetLastError());
        }
        if (length < directory.size()) {
            directory.resize(length);
            return Text(directory);
        }
        directory.resize(length);
    }
}

}  // namespace runtime
