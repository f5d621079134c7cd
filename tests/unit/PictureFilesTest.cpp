// The picture files' layouts: the real title picture and window icon, and damaged copies of
// them, each of which must be refused rather than read past its end.
#include "runtime/PictureFiles.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

std::string ReadAll(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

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
    EXPECT_EQ(layout->info.data(), file.data() + 14);
    EXPECT_EQ(layout->info.size(), 40u);  // no colour table at 24 bits
    EXPECT_EQ(layout->pixels.data(), file.data() + 54);
    EXPECT_EQ(layout->pixels.size(), 421u * 1476u);
}

TEST(BitmapFile, ColourTableBelongsToTheInfo) {
    // A 2 by 1 picture at 8 bits: 256 colours, one row of 2 bytes padded to 4.
    std::string file(14 + 40 + 256 * 4 + 4, '\0');
    file[0] = 'B', file[1] = 'M';
    Put(file, 10, 4, 14 + 40 + 256 * 4);
    Put(file, 14, 4, 40);
    Put(file, 18, 4, 2);
    Put(file, 22, 4, static_cast<std::uint32_t>(-1));  // one row, top-down
    Put(file, 26, 2, 1);
    Put(file, 28, 2, 8);
    const auto layout = runtime::ReadBitmapFile(file);
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->info.size(), 40u + 256 * 4);
    EXPECT_EQ(layout->pixels.size(), 4u);
    EXPECT_EQ(layout->height, -1);
    EXPECT_FALSE(runtime::ReadBitmapFile(file.substr(0, file.size() - 1)));
}

TEST(BitmapFile, DamagedCopiesAreRefused) {
    const std::string good = ReadAll(TITLE_PICTURE_PATH);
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
    EXPECT_EQ(image->data(), file.data() + 22);
    EXPECT_EQ(image->size(), 744u);
}

TEST(IconFile, DamagedCopiesAreRefused) {
    const std::string good = ReadAll(WINDOW_ICON_PATH);
    const Damage damages[] = {
        {"reserved", 0, 2, 1},
        {"a cursor, not an icon", 2, 2, 2},
        {"no image", 4, 2, 0},
        {"image shorter than its header", 14, 4, 39},
        {"image past the end", 14, 4, 745},
        {"image inside the directory", 18, 4, 6},
        {"offset past the end", 18, 4, 0xFFFFFFFF},
        {"cut by one byte", good.size() - 1, 0, 0},
        {"only the directory header", 6, 0, 0},
    };
    ASSERT_TRUE(runtime::FirstIconImage(good));
    for (const Damage& damage : damages) {
        EXPECT_FALSE(runtime::FirstIconImage(Damaged(good, damage))) << damage.name;
    }
}

}  // namespace
