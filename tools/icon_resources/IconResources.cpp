// The icon file is checked field by field before it is split, so that an icon of another shape
// stops the build instead of giving the executable an icon that Windows shows wrongly.
#include "IconResources.h"

#include <stdexcept>

namespace icon_resources {
namespace {

constexpr std::size_t kDirectorySize = 22;  // header 6 + one entry 16
constexpr std::size_t kImageSize = 744;     // 40 header + 64 colours + 512 colour + 128 mask

std::uint32_t Field(const std::string& bytes, std::size_t offset, std::size_t size) {
    std::uint32_t value = 0;
    for (std::size_t i = size; i > 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[offset + i - 1]);
    return value;
}

void Expect(const std::string& bytes, std::size_t offset, std::size_t size, std::uint32_t expected,
            const char* what) {
    const std::uint32_t value = Field(bytes, offset, size);
    if (value != expected) {
        throw std::runtime_error(std::string(what) + " is " + std::to_string(value) + ", not " +
                                 std::to_string(expected));
    }
}

void Append(std::string& out, std::uint32_t value, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

}  // namespace

IconResources SplitIconFile(const std::string& file) {
    if (file.size() != kDirectorySize + kImageSize) {
        throw std::runtime_error("icon file is " + std::to_string(file.size()) + " bytes, not " +
                                 std::to_string(kDirectorySize + kImageSize));
    }
    Expect(file, 0, 2, 0, "reserved word");
    Expect(file, 2, 2, 1, "resource kind");
    Expect(file, 4, 2, 1, "number of images");
    Expect(file, 6, 1, 32, "width");
    Expect(file, 7, 1, 32, "height");
    Expect(file, 8, 1, 16, "colour count");
    Expect(file, 9, 1, 0, "reserved byte");
    // Icon files commonly leave planes and bit count of the entry 0; only the group entry,
    // which Windows uses to pick an image, must give them.
    Expect(file, 10, 2, 0, "colour planes of the entry");
    Expect(file, 12, 2, 0, "bits per pixel of the entry");
    Expect(file, 14, 4, kImageSize, "image size");
    Expect(file, 18, 4, kDirectorySize, "image offset");

    const std::string image = file.substr(kDirectorySize);
    Expect(image, 0, 4, 40, "bitmap header size");
    Expect(image, 4, 4, 32, "bitmap width");
    Expect(image, 8, 4, 64, "bitmap height (colour rows and mask rows)");
    Expect(image, 12, 2, 1, "bitmap planes");
    Expect(image, 14, 2, 4, "bitmap bits per pixel");
    Expect(image, 16, 4, 0, "bitmap compression");
    Expect(image, 20, 4, 640, "bitmap size");
    Expect(image, 32, 4, 0, "colours used");

    IconResources out;
    out.image = image;
    Append(out.group, 0, 2);   // reserved
    Append(out.group, 1, 2);   // icon
    Append(out.group, 1, 2);   // one image
    Append(out.group, 32, 1);  // width
    Append(out.group, 32, 1);  // height
    Append(out.group, 16, 1);  // colour count
    Append(out.group, 0, 1);   // reserved
    Append(out.group, 1, 2);   // planes
    Append(out.group, 4, 2);   // bits per pixel
    Append(out.group, kImageSize, 4);
    Append(out.group, kImageId, 2);
    return out;
}

}  // namespace icon_resources
