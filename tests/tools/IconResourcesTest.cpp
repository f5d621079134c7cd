// The icon splitter against the window icon and against icon files of other shapes, which it
// must refuse.
#include "IconResources.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace {

std::string WindowIcon() {
    std::ifstream in(WINDOW_ICON_PATH, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(IconResources, ImageIsTheFileTailByteForByte) {
    const std::string file = WindowIcon();
    ASSERT_EQ(file.size(), 766u);
    const auto resources = icon_resources::SplitIconFile(file);
    EXPECT_EQ(resources.image, file.substr(22));
    ASSERT_EQ(resources.group.size(), 20u);
    // The group entry differs from the file's entry: it gives planes and bit count.
    EXPECT_EQ(resources.group.substr(0, 10), file.substr(0, 10));
    EXPECT_EQ(resources.group.substr(10, 4), std::string("\x01\x00\x04\x00", 4));
    EXPECT_EQ(resources.group.substr(14, 4), file.substr(14, 4));
    EXPECT_EQ(resources.group.substr(18, 2), std::string("\x31\x75", 2));  // 30001
}

// One change to the window icon file that makes it an icon of another shape.
struct BadIcon {
    const char* name;
    std::size_t offset;  // where to write `value`, little-endian; npos: resize instead
    std::size_t size;
    std::uint32_t value;
    const char* complaint;  // a part of the error text
};

class RefusedIcon : public testing::TestWithParam<BadIcon> {};

TEST_P(RefusedIcon, IsRefusedWithTheReason) {
    const BadIcon& bad = GetParam();
    std::string file = WindowIcon();
    if (bad.offset == std::string::npos) {
        file.resize(bad.value, '\0');
    } else {
        for (std::size_t i = 0; i < bad.size; ++i)
            file[bad.offset + i] = static_cast<char>((bad.value >> (8 * i)) & 0xFF);
    }
    try {
        icon_resources::SplitIconFile(file);
        FAIL() << "accepted " << bad.name;
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find(bad.complaint), std::string::npos) << error.what();
    }
}

const BadIcon kBadIcons[] = {
    {"Empty", std::string::npos, 0, 0, "bytes"},
    {"Truncated", std::string::npos, 0, 765, "bytes"},
    {"OneByteMore", std::string::npos, 0, 767, "bytes"},
    {"CursorFile", 2, 2, 2, "resource kind"},
    {"TwoImages", 4, 2, 2, "number of images"},
    {"Width16", 6, 1, 16, "width"},
    {"Height48", 7, 1, 48, "height"},
    {"TrueColourCount", 8, 1, 0, "colour count"},
    {"ImageSizeOff", 14, 4, 743, "image size"},
    {"ImageOffsetOff", 18, 4, 24, "image offset"},
    {"PngImage", 22, 4, 0x474E5089, "header size"},
    {"BitmapWidth16", 26, 4, 16, "bitmap width"},
    {"BitmapWithoutMaskHeight", 30, 4, 32, "bitmap height"},
    {"EightBitsPerPixel", 36, 2, 8, "bits per pixel"},
    {"RleCompressed", 38, 4, 2, "compression"},
    {"FewerColours", 54, 4, 5, "colours used"},
};

INSTANTIATE_TEST_SUITE_P(IconResources, RefusedIcon, testing::ValuesIn(kBadIcons),
                         [](const testing::TestParamInfo<BadIcon>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
