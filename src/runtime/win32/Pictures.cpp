// Bitmaps and icons from the bytes of their files.
#include "runtime/win32/Pictures.h"

#include <cstdlib>
#include <cstring>

#include "runtime/PictureFiles.h"

namespace runtime::win32 {

Bitmap::Bitmap(std::string_view file) {
    const auto layout = ReadBitmapFile(file);
    if (!layout) return;
    info_.resize((layout->info.size() + sizeof(DWORD) - 1) / sizeof(DWORD));
    std::memcpy(info_.data(), layout->info.data(), layout->info.size());
    pixels_ = layout->pixels.data();
    width_ = layout->width;
    rows_ = std::abs(layout->height);
}

void Bitmap::Draw(HDC dc, int x, int y) const {
    if (pixels_ == nullptr) return;
    SetDIBitsToDevice(dc, x, y, static_cast<DWORD>(width_), static_cast<DWORD>(rows_), 0, 0, 0,
                      static_cast<UINT>(rows_), pixels_,
                      reinterpret_cast<const BITMAPINFO*>(info_.data()), DIB_RGB_COLORS);
}

IconHandle LoadIconImage(std::string_view image, int size) {
    // The one image serves every size; the window system scales it for the small icon.
    std::vector<BYTE> writable(image.begin(), image.end());  // the call takes a PBYTE
    return IconHandle(CreateIconFromResourceEx(writable.data(), static_cast<DWORD>(writable.size()),
                                               TRUE, 0x00030000, size, size, LR_DEFAULTCOLOR));
}

}  // namespace runtime::win32
