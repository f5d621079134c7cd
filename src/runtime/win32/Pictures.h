// The pictures of a stored description made ready for the screen.
#pragma once

#include <windows.h>

#include <string_view>
#include <vector>

#include "runtime/win32/Handles.h"

namespace runtime::win32 {

// A bitmap file drawn from where it is stored: only its header is copied, the pixels are not.
class Bitmap {
  public:
    Bitmap() = default;
    // `file` must outlive the bitmap. Empty, or not an uncompressed bitmap: no picture.
    explicit Bitmap(std::string_view file);
    // Draws the picture at its own size with its top left corner at x, y.
    void Draw(HDC dc, int x, int y) const;

  private:
    // BITMAPINFO, header and colour table, in storage aligned for it: in the file it lies at an
    // offset of 14 bytes.
    std::vector<DWORD> info_;
    const void* pixels_ = nullptr;
    int width_ = 0;
    int rows_ = 0;
};

// An icon image, in the form that icon resources store, at the given size; none, with the
// system's code in GetLastError(), when the image does not load.
IconHandle LoadIconImage(std::string_view image, int size);

}  // namespace runtime::win32
