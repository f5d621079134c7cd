// The pictures of a stored description made ready for the screen.
#pragma once

#include <windows.h>

#include <string>

#include "runtime/win32/Handles.h"

namespace runtime::win32 {

// A bitmap file shown as it is stored: header and pixels stay in the file's bytes.
class Bitmap {
  public:
    Bitmap() = default;
    // Empty `file`: no picture. Raises FormatError when `file` is not an uncompressed bitmap.
    explicit Bitmap(std::string file);
    bool Empty() const { return file_.empty(); }
    int Width() const;
    int Height() const;  // rows, whichever way they are stored
    // Draws the picture at its own size with its top left corner at x, y.
    void Draw(HDC dc, int x, int y) const;

  private:
    const BITMAPINFO* Info() const;
    std::string file_;
};

// The icon of an icon file at the given size; no icon when `file` is empty. Raises FormatError
// when the file is not an icon file.
IconHandle LoadIconFile(const std::string& file, int size);

}  // namespace runtime::win32
