// Checks the committed window icon as a file: directory entry, image header, palette, and the
// drawing it decodes to, colour by colour and area by area.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "PictureReader.h"

namespace pictures_test {
namespace {

// Loads the icon file afresh for each test and compares it with a fixed description, first the raw
// header and palette bytes, then the decoded drawing. The offsets below chain the parts of the
// file together, and WindowIcon uses them to combine the colour bitmap and the mask into one Pixel
// per position. Complete has to hold before pixels or palette bytes are read, because those reads
// are not bounds-checked; the fixture's SetUp sees to that. The drawing tests overlap on purpose:
// the totals per colour and the areas confirm each other.
constexpr int kSize = 32;
// A 6-byte directory header and one 16-byte entry come before the image.
constexpr std::size_t kImageOffset = 22;
constexpr std::size_t kPaletteOffset = kImageOffset + 40;
// Sixteen palette entries of 4 bytes each, so the colours start at 62 + 64 = 126.
constexpr std::size_t kColourOffset = kPaletteOffset + 64;
// 32 rows of 32 pixels at 4 bits take 16 bytes a row, 512 in all; the mask starts at 638.
constexpr std::size_t kMaskOffset = kColourOffset + 512;
// The mask has one bit per pixel, 4 bytes a row, so 128 bytes bring the file to 766.
constexpr std::size_t kFileBytes = kMaskOffset + 128;

// Positions in the palette that PaletteIsTheStandardSixteenColours checks; the names are right
// only while that order holds.
enum Index : int { kBlack = 0, kDarkCyan = 6, kRed = 9, kYellow = 11, kWhite = 15 };

// The index is kept even for a transparent pixel, so that a test can check what lies under the
// mask.
struct Pixel {
    int index;
    bool transparent;
};

// The icon as it is shown: row 0 at the top, although both bitmaps store their bottom row first.
class WindowIcon {
  public:
    explicit WindowIcon(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}

    // An exact size, not a minimum: trailing bytes fail as well. A file that could not be opened
    // arrives as an empty vector and fails here too.
    bool Complete() const { return bytes_.size() == kFileBytes; }
    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

    // Row 0, column 5 is in stored row 31: its colour is the low half of byte 126 + 31 * 16 + 2 =
    // 624, its mask bit number 2 of byte 638 + 31 * 4 = 762.
    Pixel At(int row, int column) const {
        const std::size_t stored = std::size_t(kSize - 1 - row);
        const std::uint8_t pair = bytes_[kColourOffset + stored * 16 + std::size_t(column) / 2];
        // Two pixels share a byte, with the left one in the high half.
        const int index = column % 2 == 0 ? pair >> 4 : pair & 0x0F;
        const std::uint8_t bits = bytes_[kMaskOffset + stored * 4 + std::size_t(column) / 8];
        // The leftmost of eight pixels is the highest bit, and a set bit means transparent.
        return Pixel{index, ((bits >> (7 - column % 8)) & 1) != 0};
    }

    // The mask must be consulted along with the index: transparent pixels carry index 0, which
    // would otherwise pass for black.
    bool Opaque(int row, int column, int index) const {
        const Pixel p = At(row, column);
        return !p.transparent && p.index == index;
    }

  private:
    std::vector<std::uint8_t> bytes_;
};

class WindowIconFile : public ::testing::Test {
  protected:
    // A fatal failure in SetUp keeps the test body from running, so no test indexes into a short
    // file.
    void SetUp() override { ASSERT_TRUE(icon_.Complete()) << WINDOW_ICON_PATH; }
    WindowIcon icon_{ReadFileBytes(WINDOW_ICON_PATH)};
};

// Offsets count from the start of the file: up to 21 the directory and its entry, from 22 the
// image header. The image height is 64 because it counts the 32 colour rows and the 32 mask rows
// together. The bitmaps take 512 + 128 = 640 bytes; with the header's 40 and the palette's 64 that
// makes the entry's 744.
const FieldCase kHeaderFields[] = {
    {"reserved", 0, 2, 0},
    {"resource kind", 2, 2, 1},
    {"number of images", 4, 2, 1},
    {"entry width", 6, 1, 32},
    {"entry height", 7, 1, 32},
    {"entry colour count", 8, 1, 16},
    {"entry reserved", 9, 1, 0},
    {"entry colour planes", 10, 2, 0},
    {"entry bits per pixel", 12, 2, 0},
    {"entry image size", 14, 4, 744},
    {"entry image offset", 18, 4, 22},
    {"image header size", 22, 4, 40},
    {"image width", 26, 4, 32},
    {"image height, colours and mask", 30, 4, 64},
    {"image planes", 34, 2, 1},
    {"image bits per pixel", 36, 2, 4},
    {"image compression", 38, 4, 0},
    {"image size of the bitmaps", 42, 4, 640},
    {"image horizontal resolution", 46, 4, 0},
    {"image vertical resolution", 50, 4, 0},
    {"image colours used", 54, 4, 0},
    {"image important colours", 58, 4, 0},
};

TEST_F(WindowIconFile, HeadersHoldTheirFields) {
    EXPECT_EQ(icon_.Bytes().size(), 766u);
    for (const FieldCase& field : kHeaderFields) {
        EXPECT_EQ(Field(icon_.Bytes(), field.offset, field.size), field.expected) << field.name;
    }
}

TEST_F(WindowIconFile, PaletteIsTheStandardSixteenColours) {
    // Written as red, green, blue, while the file stores blue, green, red and a zero byte; hence
    // the reversed indices in the comparisons below.
    const std::array<std::array<int, 3>, 16> standard = {{
        {0, 0, 0},
        {128, 0, 0},
        {0, 128, 0},
        {128, 128, 0},
        {0, 0, 128},
        {128, 0, 128},
        {0, 128, 128},
        {192, 192, 192},
        {128, 128, 128},
        {255, 0, 0},
        {0, 255, 0},
        {255, 255, 0},
        {0, 0, 255},
        {255, 0, 255},
        {0, 255, 255},
        {255, 255, 255},
    }};
    for (std::size_t i = 0; i < standard.size(); ++i) {
        const std::size_t at = kPaletteOffset + i * 4;
        EXPECT_EQ(icon_.Bytes()[at], standard[i][2]) << "blue of " << i;
        EXPECT_EQ(icon_.Bytes()[at + 1], standard[i][1]) << "green of " << i;
        EXPECT_EQ(icon_.Bytes()[at + 2], standard[i][0]) << "red of " << i;
        EXPECT_EQ(icon_.Bytes()[at + 3], 0) << "fourth byte of " << i;
    }
}

TEST_F(WindowIconFile, PixelCountsPerColour) {
    // A colour that is not expected adds a key of its own, so the map comparison catches it even
    // if the other counts are right.
    std::map<int, int> opaque;
    int transparent = 0;
    for (int row = 0; row < kSize; ++row) {
        for (int column = 0; column < kSize; ++column) {
            const Pixel p = icon_.At(row, column);
            if (p.transparent) {
                ++transparent;
                // Where the mask is set, the colour is combined with the background by exclusive
                // or. Black leaves the background as it is; another index would change it.
                EXPECT_EQ(p.index, kBlack) << "transparent pixel at " << row << ", " << column;
            } else {
                ++opaque[p.index];
            }
        }
    }
    // The opaque counts add up to 625, and with the 399 transparent pixels to 1024 = 32 * 32. The
    // 625 are also the 23 * 27 = 621 pixels of the rectangle and the 4 of the corner in the margin
    // test.
    const std::map<int, int> expected = {
        {kBlack, 269}, {kDarkCyan, 4}, {kRed, 48}, {kYellow, 92}, {kWhite, 212}};
    EXPECT_EQ(opaque, expected);
    EXPECT_EQ(transparent, 399);
}

// A rectangle of pixels whose four bounds are all inclusive, so a single pixel has top equal to
// bottom and left equal to right.
struct Area {
    const char* name;
    int top, bottom, left, right;
};

bool Inside(const Area& a, int row, int column) {
    return row >= a.top && row <= a.bottom && column >= a.left && column <= a.right;
}

// Sorts each of the 1024 positions into rectangle, corner or margin, so a stray opaque pixel or a
// hole is found wherever it lies.
TEST_F(WindowIconFile, MarginIsTransparentButForTheDarkCyanCorner) {
    const Area rectangle{"rectangle", 3, 25, 2, 28};
    // A small triangle of 1 + 2 + 1 pixels, given row by row because it is no rectangle.
    const Area corner[] = {{"row 0", 0, 0, 0, 0}, {"row 1", 1, 1, 0, 1}, {"row 2", 2, 2, 0, 0}};
    for (int row = 0; row < kSize; ++row) {
        for (int column = 0; column < kSize; ++column) {
            bool cyan = false;
            for (const Area& a : corner) cyan = cyan || Inside(a, row, column);
            const Pixel p = icon_.At(row, column);
            if (Inside(rectangle, row, column)) {
                EXPECT_FALSE(p.transparent) << "rectangle pixel " << row << ", " << column;
            } else if (cyan) {
                EXPECT_TRUE(icon_.Opaque(row, column, kDarkCyan)) << row << ", " << column;
            } else {
                EXPECT_TRUE(p.transparent) << "margin pixel " << row << ", " << column;
            }
        }
    }
}

// Where the book leaves them, the bands show through: columns 2-5 and 27-28 lie beside it.
struct BandCase {
    // Rows from top to bottom inclusive, and the palette index they must show beside the book.
    int top, bottom, index;
};

TEST_F(WindowIconFile, BandsRunAcrossBesideTheBook) {
    // The three bands join without a gap and fill rows 3 to 25, the full height of the opaque
    // rectangle.
    const BandCase bands[] = {{3, 9, kBlack}, {10, 17, kRed}, {18, 25, kYellow}};
    for (const BandCase& band : bands) {
        for (int row = band.top; row <= band.bottom; ++row) {
            // Six columns by the eight rows of the red band make 48, the whole red count in
            // PixelCountsPerColour, so no red is left for columns 6 to 26. Yellow has 92 pixels,
            // so 44 of them lie in other columns of its band.
            for (int column : {2, 3, 4, 5, 27, 28}) {
                EXPECT_TRUE(icon_.Opaque(row, column, band.index)) << row << ", " << column;
            }
        }
    }
    // Red and yellow appear nowhere but in their own bands.
    for (int row = 0; row < kSize; ++row) {
        for (int column = 0; column < kSize; ++column) {
            if (icon_.Opaque(row, column, kRed)) {
                EXPECT_TRUE(row >= 10 && row <= 17) << "red at " << row << ", " << column;
            }
            if (icon_.Opaque(row, column, kYellow)) {
                EXPECT_TRUE(row >= 18 && row <= 25) << "yellow at " << row << ", " << column;
            }
        }
    }
}

TEST_F(WindowIconFile, BookLiesOverTheBands) {
    // An outer limit, not a filled area: white may not leave it, but black edges, spine and dashes
    // lie inside it.
    const Area pages{"pages", 6, 24, 7, 25};
    for (int row = 0; row < kSize; ++row) {
        for (int column = 0; column < kSize; ++column) {
            if (icon_.Opaque(row, column, kWhite)) {
                EXPECT_TRUE(Inside(pages, row, column)) << "white at " << row << ", " << column;
            }
        }
    }
    // The pages cover the red band from edge to edge, so its black outer edges take the
    // columns next to the pages there.
    for (int row = 10; row <= 18; ++row) {
        // Columns 6 and 26 are the direct neighbours of the page area, which spans columns 7 to
        // 25.
        EXPECT_TRUE(icon_.Opaque(row, 6, kBlack)) << "left edge, row " << row;
        EXPECT_TRUE(icon_.Opaque(row, 26, kBlack)) << "right edge, row " << row;
    }
    for (int row = 9; row <= 25; ++row) {
        // Column 15 divides the page area into columns 7 to 14 and 16 to 25, the same halves in
        // which the dashes are counted below.
        EXPECT_TRUE(icon_.Opaque(row, 15, kBlack)) << "spine, row " << row;
    }
    for (int column = 13; column <= 18; ++column) {
        // Row 25 is one below the last row that may hold white, and the last row of the opaque
        // rectangle.
        EXPECT_TRUE(icon_.Opaque(25, column, kBlack)) << "foot of the spine, column " << column;
    }
    // The page tops rise to the outer corners: the left corner's top is row 7, the right's 6.
    EXPECT_TRUE(icon_.Opaque(7, 7, kWhite));
    // Each white corner pixel is paired with the black one directly above it, which fixes the
    // height of the edge exactly; white alone would also pass if the page reached higher.
    EXPECT_TRUE(icon_.Opaque(6, 7, kBlack));
    EXPECT_TRUE(icon_.Opaque(6, 25, kWhite));
    EXPECT_TRUE(icon_.Opaque(5, 25, kBlack));
}

TEST_F(WindowIconFile, PagesCarryDashesOfText) {
    // A dash is a run of one or two black pixels with white on both sides, inside a page.
    auto dashesOn = [this](int left, int right) {
        // Counts the dashes between two columns, both inclusive, by measuring runs of black from
        // left to right in each row.
        int dashes = 0;
        for (int row = 10; row <= 24; ++row) {
            // Starts anew in each row, so black at the end of one row does not join black at the
            // start of the next.
            int run = 0;
            for (int column = left; column <= right; ++column) {
                if (icon_.Opaque(row, column, kBlack)) {
                    ++run;
                    continue;
                }
                // With black at columns 9 and 10, the run is 2 on reaching white column 11, and 11
                // - 2 - 1 = 8 must be white too. A run that starts at the page's first column
                // looks at column 6 or 15, outside the page. Black that reaches the last column is
                // never closed and so not counted.
                const bool closed = icon_.Opaque(row, column, kWhite) && run > 0 &&
                                    icon_.Opaque(row, column - run - 1, kWhite);
                if (closed) {
                    // A longer run is reported but still counted. The check has to be an EXPECT,
                    // since ASSERT cannot be used in a lambda that returns a value.
                    EXPECT_LE(run, 2) << "dash of " << run << " at row " << row;
                    ++dashes;
                }
                // Reset after any pixel that is not black, whether or not the run counted as a
                // dash.
                run = 0;
            }
        }
        return dashes;
    };
    // At least five dashes per page are required; their exact number and places are left open.
    EXPECT_GT(dashesOn(7, 14), 4) << "left page";
    EXPECT_GT(dashesOn(16, 25), 4) << "right page";
}

}  // namespace
}  // namespace pictures_test
