// Owners of Win32 handles: one move-only type per close function, each with its own idea of
// "no handle".
#pragma once

#include <windows.h>

#include <utility>

namespace runtime::win32 {

// Closes a Win32 handle when its owner goes, and passes ownership on by move alone. UniqueHandle
// keeps one handle and asks its traits which value means none and which call closes it; a move
// leaves that none value behind, so the old owner closes nothing. The traits supply these pairs,
// and the aliases after them name the usable types.
template <typename Handle, typename Traits>
class UniqueHandle {
  public:
    UniqueHandle() = default;
    explicit UniqueHandle(Handle handle) : handle_(handle) {}
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    UniqueHandle(UniqueHandle&& other) noexcept : handle_(other.release()) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept {
        if (this != &other) reset(other.release());
        return *this;
    }
    ~UniqueHandle() { reset(); }

    Handle get() const { return handle_; }
    explicit operator bool() const { return handle_ != Traits::Invalid(); }
    // Gives the handle up unclosed, so the caller must close it; CloseFile does this to see
    // whether CloseHandle succeeded, which the destructor cannot tell.
    Handle release() { return std::exchange(handle_, Traits::Invalid()); }
    // The handle passed in must not be the one already held: that would be closed and then kept.
    void reset(Handle handle = Traits::Invalid()) {
        if (handle_ != Traits::Invalid()) Traits::Close(handle_);
        handle_ = handle;
    }

  private:
    Handle handle_ = Traits::Invalid();
};

struct FileHandleTraits {
    // CreateFileW reports failure with this value, not with null.
    static HANDLE Invalid() { return INVALID_HANDLE_VALUE; }
    static void Close(HANDLE handle) { CloseHandle(handle); }
};
struct FindHandleTraits {
    static HANDLE Invalid() { return INVALID_HANDLE_VALUE; }
    static void Close(HANDLE handle) { FindClose(handle); }
};
struct KernelHandleTraits {
    static HANDLE Invalid() { return nullptr; }
    static void Close(HANDLE handle) { CloseHandle(handle); }
};
struct IconTraits {
    static HICON Invalid() { return nullptr; }
    static void Close(HICON icon) { DestroyIcon(icon); }
};

using FileHandle = UniqueHandle<HANDLE, FileHandleTraits>;
using FindHandle = UniqueHandle<HANDLE, FindHandleTraits>;
using KernelHandle = UniqueHandle<HANDLE, KernelHandleTraits>;
using IconHandle = UniqueHandle<HICON, IconTraits>;

// Both handles that CreateProcessW gives back, closed together.
struct ProcessHandles {
    explicit ProcessHandles(const PROCESS_INFORMATION& information)
        : process(information.hProcess), thread(information.hThread) {}
    KernelHandle process;
    KernelHandle thread;
};

}  // namespace runtime::win32
