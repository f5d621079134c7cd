// Bitmap and icon files read field by field; every offset is checked before it is used.
#include "runtime/PictureFiles.h"

namespace runtime {
namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kInfoHeaderSize = 40;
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

}  // namespace

std::optional<BitmapLayout> ReadBitmapFile(std::string_view file) {
    const auto infoSize = Field(file, 14, 4);
    const auto pixelsAt = Field(file, 10, 4);
    if (file.substr(0, 2) != "BM" || !infoSize || !pixelsAt || *infoSize < kInfoHeaderSize ||
        !Holds(file, kFileHeaderSize, *infoSize)) {
        return std::nullopt;
    }
    const auto width = static_cast<std::int32_t>(*Field(file, 18, 4));
    const auto height = static_cast<std::int32_t>(*Field(file, 22, 4));
    const auto planes = *Field(file, 26, 2);
    const auto bitsPerPixel = *Field(file, 28, 2);
    const auto compression = *Field(file, 30, 4);
    const auto coloursUsed = *Field(file, 46, 4);
    const bool knownDepth = bitsPerPixel == 1 || bitsPerPixel == 4 || bitsPerPixel == 8 ||
                            bitsPerPixel == 16 || bitsPerPixel == 24 || bitsPerPixel == 32;
    // INT32_MIN rows cannot be turned around; no real picture has them.
    if (width <= 0 || height == 0 || height == INT32_MIN || planes != 1 || !knownDepth ||
        compression != 0) {
        return std::nullopt;
    }
    const std::uint64_t colours =
        coloursUsed != 0 ? coloursUsed : (bitsPerPixel <= 8 ? 1u << bitsPerPixel : 0u);
    const std::uint64_t infoLength = *infoSize + colours * 4;
    const std::uint64_t rowBytes = (static_cast<std::uint64_t>(width) * bitsPerPixel + 31) / 32 * 4;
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
    const auto length = Field(file, kIconDirectorySize + 8, 4);
    const auto offset = Field(file, kIconDirectorySize + 12, 4);
    if (reserved != 0u || kind != 1u || !count || *count < 1 || !length || !offset ||
        *offset < kIconDirectorySize + kIconEntrySize * *count || *length < kInfoHeaderSize ||
        !Holds(file, *offset, *length)) {
        return std::nullopt;
    }
    return file.substr(*offset, *length);
}

}  // namespace runtime
