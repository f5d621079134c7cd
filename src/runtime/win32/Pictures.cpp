// Bitmaps and icons from the bytes of their files.
#include "runtime/win32/Pictures.h"

#include <cstdlib>
#include <cstring>

#include "runtime/FormDescription.h"

namespace runtime::win32 {
namespace {

template <typename T>
T Field(const std::string& bytes, std::size_t offset) {
    T value{};
    if (offset + sizeof value > bytes.size()) throw FormatError("picture file cut short");
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

}  // namespace

Bitmap::Bitmap(std::string file) : file_(std::move(file)) {
    if (file_.empty()) return;  // an image without a picture shows nothing
    if (file_.size() < sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER) ||
        file_.compare(0, 2, "BM") != 0) {
        throw FormatError("not a bitmap file");
    }
    const auto header = Field<BITMAPINFOHEADER>(file_, sizeof(BITMAPFILEHEADER));
    const auto pixelsAt = Field<BITMAPFILEHEADER>(file_, 0).bfOffBits;
    const auto rowBytes =
        ((static_cast<std::size_t>(header.biWidth) * header.biBitCount + 31) / 32) * 4;
    if (header.biCompression != BI_RGB || header.biWidth <= 0 || header.biHeight == 0 ||
        pixelsAt + rowBytes * std::abs(header.biHeight) > file_.size()) {
        throw FormatError("not an uncompressed bitmap file");
    }
}

const BITMAPINFO* Bitmap::Info() const {
    return reinterpret_cast<const BITMAPINFO*>(file_.data() + sizeof(BITMAPFILEHEADER));
}

int Bitmap::Width() const { return Empty() ? 0 : Info()->bmiHeader.biWidth; }

int Bitmap::Height() const { return Empty() ? 0 : std::abs(Info()->bmiHeader.biHeight); }

void Bitmap::Draw(HDC dc, int x, int y) const {
    if (Empty()) return;
    const auto pixelsAt = Field<BITMAPFILEHEADER>(file_, 0).bfOffBits;
    SetDIBitsToDevice(dc, x, y, static_cast<DWORD>(Width()), static_cast<DWORD>(Height()), 0, 0, 0,
                      static_cast<UINT>(Height()), file_.data() + pixelsAt, Info(), DIB_RGB_COLORS);
}

IconHandle LoadIconFile(const std::string& file, int size) {
    if (file.empty()) return IconHandle();
    // An icon file: a 6-byte directory header, 16-byte entries, then the images. The first
    // image serves every size; the window system scales it for the small icon.
    if (Field<WORD>(file, 0) != 0 || Field<WORD>(file, 2) != 1 || Field<WORD>(file, 4) < 1) {
        throw FormatError("not an icon file");
    }
    const auto length = Field<DWORD>(file, 6 + 8);
    const auto offset = Field<DWORD>(file, 6 + 12);
    if (offset + length > file.size()) throw FormatError("icon file cut short");
    std::string image = file.substr(offset, length);  // the call wants a writable buffer
    IconHandle icon(CreateIconFromResourceEx(reinterpret_cast<BYTE*>(image.data()), length, TRUE,
                                             0x00030000, size, size, LR_DEFAULTCOLOR));
    if (!icon) throw FormatError("icon image unreadable");
    return icon;
}

}  // namespace runtime::win32
