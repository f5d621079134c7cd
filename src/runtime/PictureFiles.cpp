// Bitmap and icon files read field by field; every offset is checked before it is used.
#include "runtime/PictureFiles.h"

namespace runtime {
namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kInfoHeaderSize = 40;
constexpr std::size_t kV4HeaderSize = 108;
constexpr std::size_t kV5HeaderSize = 124;
constexpr std::size_t kV5ColourSpaceType = 56;          // bV5CSType
constexpr std::uint32_t kProfileLinked = 0x4C494E4B;    // 'LINK'
constexpr std::uint32_t kProfileEmbedded = 0x4D424544;  // 'MBED'
constexpr std::size_t kIconDirectorySize = 6;
constexpr std::size_t kIconEntrySize = 16;

// A little-endian field, or nothing past the end.
std::optional<std::uint32_t> Field(std::string_view bytes, std::size_t offset, std::size_t size) {
    if (offset > bytes.size() || bytes.size() - offset < size) return std::nullopt;
    std::uint32_t value = 0;
    for (std::size_t i = size; i > 0; --i) {
        value = (value << 8) | static_cast<unsigned char>(bytes[offset + i - 1]);
    }
    return value;
}

bool Holds(std::string_view bytes, std::uint64_t offset, std::uint64_t length) {
    return offset <= bytes.size() && length <= bytes.size() - offset;
}

bool KnownDepth(std::uint32_t bitsPerPixel) {
    return bitsPerPixel == 1 || bitsPerPixel == 4 || bitsPerPixel == 8 || bitsPerPixel == 16 ||
           bitsPerPixel == 24 || bitsPerPixel == 32;
}

// The colours named by the colour table: all that the depth can tell apart unless the header
// gives a count. Deeper pictures hold their colours in the pixels.
std::uint64_t ColourTableEntries(std::uint32_t coloursUsed, std::uint32_t bitsPerPixel) {
    if (coloursUsed != 0) return coloursUsed;
    return bitsPerPixel <= 8 ? std::uint64_t{1} << bitsPerPixel : 0;
}

// The bytes of one row of `width` pixels, padded to four bytes.
std::uint64_t RowBytes(std::int32_t width, std::uint32_t bitsPerPixel) {
    return (static_cast<std::uint64_t>(width) * bitsPerPixel + 31) / 32 * 4;
}

// The fields of a bitmap information header that are read here; `header` holds its 40 bytes.
struct InfoHeader {
    std::uint32_t size;
    std::int32_t width;
    std::int32_t height;
    std::uint32_t planes;
    std::uint32_t bitsPerPixel;
    std::uint32_t compression;
    std::uint32_t coloursUsed;
};

InfoHeader ReadInfoHeader(std::string_view header) {
    return InfoHeader{*Field(header, 0, 4),
                      static_cast<std::int32_t>(*Field(header, 4, 4)),
                      static_cast<std::int32_t>(*Field(header, 8, 4)),
                      *Field(header, 12, 2),
                      *Field(header, 14, 2),
                      *Field(header, 16, 4),
                      *Field(header, 32, 4)};
}

// The information headers that drawing hands on as they are: BITMAPINFOHEADER, BITMAPV4HEADER
// and BITMAPV5HEADER.
bool DrawnInfoHeader(std::uint32_t size) {
    return size == kInfoHeaderSize || size == kV4HeaderSize || size == kV5HeaderSize;
}

}  // namespace

std::optional<BitmapLayout> ReadBitmapFile(std::string_view file) {
    const auto infoSize = Field(file, 14, 4);
    const auto pixelsAt = Field(file, 10, 4);
    if (file.substr(0, 2) != "BM" || !infoSize || !pixelsAt || !DrawnInfoHeader(*infoSize) ||
        !Holds(file, kFileHeaderSize, *infoSize)) {
        return std::nullopt;
    }
    // A colour profile lies past the header and its colour table, which is all that drawing
    // takes along.
    if (*infoSize == kV5HeaderSize) {
        const auto type = *Field(file, kFileHeaderSize + kV5ColourSpaceType, 4);
        if (type == kProfileLinked || type == kProfileEmbedded) return std::nullopt;
    }
    const auto [size, width, height, planes, bitsPerPixel, compression, coloursUsed] =
        ReadInfoHeader(file.substr(kFileHeaderSize));
    if (width <= 0 || height == 0 || planes != 1 || !KnownDepth(bitsPerPixel) || compression != 0) {
        return std::nullopt;
    }
    const std::uint64_t colours = ColourTableEntries(coloursUsed, bitsPerPixel);
    const std::uint64_t infoLength = size + colours * 4;
    const std::uint64_t rowBytes = RowBytes(width, bitsPerPixel);
    // INT32_MIN rows, which std::abs cannot turn around when the picture is drawn, take 2^33
    // bytes or more (a row takes at least four), more than any file holds that the program
    // reads, so the size check below refuses them.
    const std::uint64_t rows = height < 0 ? -static_cast<std::int64_t>(height) : height;
    if (!Holds(file, kFileHeaderSize, infoLength) || kFileHeaderSize + infoLength > *pixelsAt ||
        !Holds(file, *pixelsAt, rowBytes * rows)) {
        return std::nullopt;
    }
    return BitmapLayout{file.substr(kFileHeaderSize, infoLength),
                        file.substr(*pixelsAt, rowBytes * rows), width, height};
}

std::optional<std::string_view> FirstIconImage(std::string_view file) {
    const auto reserved = Field(file, 0, 2);
    const auto kind = Field(file, 2, 2);
    const auto count = Field(file, 4, 2);
    const auto entryWidth = Field(file, kIconDirectorySize, 1);
    const auto entryHeight = Field(file, kIconDirectorySize + 1, 1);
    const auto length = Field(file, kIconDirectorySize + 8, 4);
    const auto offset = Field(file, kIconDirectorySize + 12, 4);
    if (reserved != 0u || kind != 1u || !count || *count < 1 || !length || !offset ||
        *offset < kIconDirectorySize + kIconEntrySize * *count || *length < kInfoHeaderSize ||
        !Holds(file, *offset, *length)) {
        return std::nullopt;
    }
    const std::string_view image = file.substr(*offset, *length);
    // The image's own header: a bitmap information header over the colour rows and then the
    // mask rows, so its height counts the picture's rows twice. A PNG image starts otherwise.
    const auto [headerSize, width, height, planes, bitsPerPixel, compression, coloursUsed] =
        ReadInfoHeader(image);
    // An entry's width or height of 0 stands for 256, so both are 1 to 256 and a header that
    // matches them has a positive width and height.
    const std::int64_t pictureWidth = *entryWidth == 0 ? 256 : *entryWidth;
    const std::int64_t pictureHeight = *entryHeight == 0 ? 256 : *entryHeight;
    if (headerSize != kInfoHeaderSize || width != pictureWidth || height != 2 * pictureHeight ||
        planes != 1 || !KnownDepth(bitsPerPixel) || compression != 0) {
        return std::nullopt;
    }
    const std::uint64_t colourTable = ColourTableEntries(coloursUsed, bitsPerPixel) * 4;
    const std::uint64_t colourRows = RowBytes(width, bitsPerPixel) * pictureHeight;
    const std::uint64_t maskRows = RowBytes(width, 1) * pictureHeight;
    if (kInfoHeaderSize + colourTable + colourRows + maskRows > image.size()) return std::nullopt;
    return image;
}

}  // namespace runtime
