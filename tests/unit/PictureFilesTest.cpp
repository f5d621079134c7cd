// The picture files' layouts: the real title picture and window icon, and damaged copies of
// them, each of which must be refused rather than read past its end.
#include "runtime/PictureFiles.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

// Checks the bitmap and icon readers on real files, on small files built field by field, and on
// copies with one change. A successful read gives views into the file's own bytes, so tests
// compare their data() with the file's start plus an offset, and the file string must outlive
// them. A refusal is an empty optional. The damage tests first assert that the unchanged file is
// read, so that a refusal can be put down to the change.
std::string ReadAll(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Stores the lowest byte first, as both formats do: 0x1234 in two bytes becomes 34 12, and higher
// bytes that do not fit are dropped. The field must lie inside `bytes`, since operator[] does not
// check, and `size` may be at most 4, the width of the value.
void Put(std::string& bytes, std::size_t offset, std::size_t size, std::uint32_t value) {
    for (std::size_t i = 0; i < size; ++i) bytes[offset + i] = static_cast<char>(value >> (8 * i));
}

// One change to a good file: a field set to a value, or the file cut to a length.
struct Damage {
    const char* name;
    std::size_t offset;
    std::size_t size;  // 0: cut the file to `offset` bytes
    std::uint32_t value;
};

// Works on its own copy, so the good file serves for the next damage. A cut must not lie past the
// end, because resize would then lengthen the file with zeros.
std::string Damaged(std::string file, const Damage& damage) {
    if (damage.size == 0) {
        file.resize(damage.offset);
    } else {
        Put(file, damage.offset, damage.size, damage.value);
    }
    return file;
}

TEST(BitmapFile, TitlePictureLayout) {
    const std::string file = ReadAll(TITLE_PICTURE_PATH);
    const auto layout = runtime::ReadBitmapFile(file);
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->width, 492);
    EXPECT_EQ(layout->height, 421);
    // The information starts right after the 14-byte file header, and the pixels follow it at 14 +
    // 40 = 54.
    EXPECT_EQ(layout->info.data(), file.data() + 14);
    EXPECT_EQ(layout->info.size(), 40u);  // no colour table at 24 bits
    EXPECT_EQ(layout->pixels.data(), file.data() + 54);
    // A row is 492 * 3 = 1476 bytes, already a multiple of 4, so it needs no padding.
    EXPECT_EQ(layout->pixels.size(), 421u * 1476u);
}

TEST(BitmapFile, ColourTableBelongsToTheInfo) {
    // A 2 by 1 picture at 8 bits: 256 colours, one row of 2 bytes padded to 4.
    std::string file(14 + 40 + 256 * 4 + 4, '\0');
    file[0] = 'B', file[1] = 'M';
    // The pixels start at 14 + 40 + 1024 = 1078, behind the colour table.
    Put(file, 10, 4, 14 + 40 + 256 * 4);
    Put(file, 14, 4, 40);
    Put(file, 18, 4, 2);
    Put(file, 22, 4, static_cast<std::uint32_t>(-1));  // one row, top-down
    Put(file, 26, 2, 1);
    Put(file, 28, 2, 8);
    const auto layout = runtime::ReadBitmapFile(file);
    ASSERT_TRUE(layout);
    // The field for the number of colours is left at 0, which at 8 bits stands for the full 256,
    // at 4 bytes each.
    EXPECT_EQ(layout->info.size(), 40u + 256 * 4);
    EXPECT_EQ(layout->pixels.size(), 4u);
    // The sign is kept, as it is what tells a top-down picture from a bottom-up one.
    EXPECT_EQ(layout->height, -1);
    // The single row takes the last 4 bytes, so the file is too short even when just its padding
    // is cut.
    EXPECT_FALSE(runtime::ReadBitmapFile(file.substr(0, file.size() - 1)));
}

// A 1 by 1 picture at 24 bits whose information header takes `headerSize` bytes; a header that
// has room for it gets `colourSpaceType` at offset 56 (bV4CSType, bV5CSType).
std::string SmallPicture(std::uint32_t headerSize, std::uint32_t colourSpaceType) {
    // The last 4 bytes are the only row, 3 bytes of colour and 1 of padding. With the smallest
    // header used here, 12 bytes, the file has 30 bytes and the depth field written below ends
    // exactly there.
    std::string file(14 + headerSize + 4, '\0');
    file[0] = 'B', file[1] = 'M';
    Put(file, 10, 4, 14 + headerSize);
    Put(file, 14, 4, headerSize);
    Put(file, 18, 4, 1);
    Put(file, 22, 4, 1);
    Put(file, 26, 2, 1);
    Put(file, 28, 2, 24);
    // The field takes offsets 56 to 59 of the header, so a header needs at least 60 bytes to hold
    // it.
    if (headerSize >= 60) Put(file, 14 + 56, 4, colourSpaceType);
    return file;
}

TEST(BitmapFile, OnlyHeadersThatDrawingTakesWholeAreRead) {
    struct Header {
        const char* name;
        std::uint32_t size;
        std::uint32_t colourSpaceType;
        bool read;
    };
    // Sizes 40, 108 and 124 are read, while 41, 64 and 125 are not, so the size must match exactly
    // and not merely fall in a range. At 124 bytes the colour space type decides as well: a linked
    // or embedded profile is refused.
    const Header headers[] = {
        {"BITMAPINFOHEADER", 40, 0, true},
        {"BITMAPV4HEADER", 108, 0, true},
        {"BITMAPV5HEADER, calibrated", 124, 0, true},
        {"BITMAPV5HEADER, sRGB", 124, 0x73524742, true},
        {"BITMAPV5HEADER, the system's colour space", 124, 0x57696E20, true},
        {"BITMAPV5HEADER with a linked profile", 124, 0x4C494E4B, false},
        {"BITMAPV5HEADER with an embedded profile", 124, 0x4D424544, false},
        {"BITMAPCOREHEADER", 12, 0, false},
        {"one byte past BITMAPINFOHEADER", 41, 0, false},
        {"BITMAPV2INFOHEADER", 52, 0, false},
        {"BITMAPV3INFOHEADER", 56, 0, false},
        {"OS/2 2.x header", 64, 0, false},
        {"one byte past BITMAPV5HEADER", 125, 0, false},
    };
    for (const Header& header : headers) {
        const std::string file = SmallPicture(header.size, header.colourSpaceType);
        const auto layout = runtime::ReadBitmapFile(file);
        ASSERT_EQ(layout.has_value(), header.read) << header.name;
        // A refused header has no layout to compare.
        if (!layout) continue;
        EXPECT_EQ(layout->info.size(), header.size) << header.name;
        EXPECT_EQ(layout->pixels.data(), file.data() + 14 + header.size) << header.name;
        EXPECT_FALSE(runtime::ReadBitmapFile(file.substr(0, 14 + header.size - 1))) << header.name;
    }
}

TEST(BitmapFile, DamagedCopiesAreRefused) {
    const std::string good = ReadAll(TITLE_PICTURE_PATH);
    // Several values sit right at a limit. Pixels from 55 instead of 54 end one byte past the
    // file, and 422 rows are one more than stored. A height of 0x80000000 is the lowest 32-bit
    // number, which has no positive counterpart. A count of 0x40000000 colours at 4 bytes each
    // makes 2^32, which would wrap to 0 in 32 bits and seem to fit.
    const Damage damages[] = {
        {"signature", 0, 1, 'X'},
        {"pixels past the end", 10, 4, 55},
        {"pixels before the header's end", 10, 4, 50},
        {"header too small", 14, 4, 12},
        {"header past the end", 14, 4, 0xFFFFFFF0},
        {"no width", 18, 4, 0},
        {"negative width", 18, 4, static_cast<std::uint32_t>(-492)},
        {"width that overflows the row size", 18, 4, 0x7FFFFFFF},
        {"no rows", 22, 4, 0},
        {"rows that cannot be turned", 22, 4, 0x80000000},
        {"more rows than stored", 22, 4, 422},
        {"two planes", 26, 2, 2},
        {"unknown depth", 28, 2, 7},
        {"compressed", 30, 4, 1},
        {"colour table past the end", 46, 4, 0x40000000},
        {"cut by one byte", good.size() - 1, 0, 0},
        {"only the file header", 14, 0, 0},
        {"nothing", 0, 0, 0},
    };
    ASSERT_TRUE(runtime::ReadBitmapFile(good));
    for (const Damage& damage : damages) {
        EXPECT_FALSE(runtime::ReadBitmapFile(Damaged(good, damage))) << damage.name;
    }
}

TEST(IconFile, FirstImageOfTheWindowIcon) {
    const std::string file = ReadAll(WINDOW_ICON_PATH);
    const auto image = runtime::FirstIconImage(file);
    ASSERT_TRUE(image);
    // The image follows the 6-byte directory header and one 16-byte entry.
    EXPECT_EQ(image->data(), file.data() + 22);
    // The image is 32 by 32 at 4 bits: 40 bytes of header, 16 * 4 = 64 of colours, 32 * 16 = 512
    // of colour rows and 32 * 4 = 128 of mask rows.
    EXPECT_EQ(image->size(), 744u);
}

// An icon file of one image of `width` by `height` pixels at `bits` a pixel, the image taking
// `imageBytes` bytes; pixels and colours are all zero.
std::string OneImageIcon(int width, int height, int bits, std::uint32_t imageBytes) {
    // Directory header, one entry, then the image. The fields below reach up to offset 38, so
    // `imageBytes` must be at least 16.
    std::string file(6 + 16 + imageBytes, '\0');
    Put(file, 2, 2, 1);
    Put(file, 4, 2, 1);
    Put(file, 6, 1, width & 0xFF);  // 256 is stored as 0
    Put(file, 7, 1, height & 0xFF);
    Put(file, 10, 2, 1);
    Put(file, 12, 2, bits);
    Put(file, 14, 4, imageBytes);
    Put(file, 18, 4, 6 + 16);
    Put(file, 22, 4, 40);
    Put(file, 26, 4, width);
    // The image header counts the colour rows and the mask rows together, hence twice the height.
    Put(file, 30, 4, 2 * height);
    Put(file, 34, 2, 1);
    Put(file, 36, 2, bits);
    return file;
}

TEST(IconFile, ImagesNeedTheirColourRowsAndMaskRowsWhole) {
    struct Image {
        const char* name;
        int width, height, bits;
        std::uint32_t bytes;  // header, colour table, colour rows and mask rows
    };
    // Rows are padded to 4 bytes, and the mask has 1 bit a pixel. At 48 pixels a mask row is 6
    // bytes padded to 8; at 3 pixels of 4 bits a colour row is 2 bytes padded to 4. A colour table
    // is counted at 1 and 4 bits but not at 24 or 32.
    const Image images[] = {
        {"256 by 256 at 1 bit", 256, 256, 1, 40 + 2 * 4 + 256 * 32 + 256 * 32},
        {"1 by 1 at 24 bits, rows padded", 1, 1, 24, 40 + 4 + 4},
        {"3 by 2 at 4 bits", 3, 2, 4, 40 + 16 * 4 + 2 * 4 + 2 * 4},
        {"48 by 48 at 32 bits", 48, 48, 32, 40 + 48 * 192 + 48 * 8},
    };
    for (const Image& image : images) {
        const std::string file = OneImageIcon(image.width, image.height, image.bits, image.bytes);
        const auto read = runtime::FirstIconImage(file);
        ASSERT_TRUE(read) << image.name;
        EXPECT_EQ(read->size(), image.bytes) << image.name;
        // The entry's size and the file's length shrink together, so they still agree; the missing
        // byte shows only when the rows are counted.
        const std::string shorter =
            OneImageIcon(image.width, image.height, image.bits, image.bytes - 1);
        EXPECT_FALSE(runtime::FirstIconImage(shorter)) << image.name;
    }
}

TEST(IconFile, DamagedCopiesAreRefused) {
    const std::string good = ReadAll(WINDOW_ICON_PATH);
    // The sizes are chosen against the 744 bytes of the good image: 745 ends past the file, 743
    // cuts the mask rows, and 40 + 64 + 512 - 1 = 615 cuts the colour rows. A 17th colour adds 4
    // bytes, which makes 748, and a table for 8 bits alone takes 1024. An image height of 32
    // leaves 16 rows once halved, against 32 in the entry. In the entry, 0 rows means 256.
    const Damage damages[] = {
        {"reserved", 0, 2, 1},
        {"a cursor, not an icon", 2, 2, 2},
        {"no image", 4, 2, 0},
        {"image shorter than its header", 14, 4, 39},
        {"image past the end", 14, 4, 745},
        {"image inside the directory", 18, 4, 6},
        {"offset past the end", 18, 4, 0xFFFFFFFF},
        {"entry wider than the image", 6, 1, 64},
        {"entry of 256 rows", 7, 1, 0},
        {"image header of another size", 22, 4, 108},
        {"PNG image", 22, 4, 0x474E5089},
        {"image without width", 26, 4, 0},
        {"image narrower than its entry", 26, 4, 16},
        {"image of negative width", 26, 4, static_cast<std::uint32_t>(-32)},
        {"image height without the mask", 30, 4, 32},
        {"image of negative height", 30, 4, static_cast<std::uint32_t>(-64)},
        {"image with two planes", 34, 2, 2},
        {"image of unknown depth", 36, 2, 3},
        {"image at 8 bits, its colour table past its bytes", 36, 2, 8},
        {"compressed image", 38, 4, 1},
        {"colour table past the image", 54, 4, 17},
        {"colour rows past the image", 14, 4, 40 + 64 + 512 - 1},
        {"mask rows past the image", 14, 4, 743},
        {"cut by one byte", good.size() - 1, 0, 0},
        {"only the directory header", 6, 0, 0},
    };
    ASSERT_TRUE(runtime::FirstIconImage(good));
    for (const Damage& damage : damages) {
        EXPECT_FALSE(runtime::FirstIconImage(Damaged(good, damage))) << damage.name;
    }
}

}  // namespace
