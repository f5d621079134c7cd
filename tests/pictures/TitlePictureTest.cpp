// Checks the committed title picture as a file: its headers field by field, its 16 colours and
// their shares, and where the five lines of type lie.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <set>
#include <tuple>
#include <vector>

#include "PictureReader.h"

namespace pictures_test {
namespace {

constexpr int kWidth = 492;
constexpr int kHeight = 421;
constexpr std::size_t kPixelOffset = 54;
constexpr std::size_t kRowBytes = kWidth * 3;

struct Rgb {
    int r, g, b;
    bool operator<(const Rgb& o) const { return std::tie(r, g, b) < std::tie(o.r, o.g, o.b); }
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};

constexpr Rgb kGround{165, 0, 57};
constexpr Rgb kWhite{255, 255, 255};

// The picture as a reader that honours the positive height sees it: row 0 is the top row, taken
// from the last stored row.
class TitlePicture {
  public:
    explicit TitlePicture(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}

    bool Complete() const { return bytes_.size() == kPixelOffset + kRowBytes * kHeight; }
    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

    Rgb At(int row, int column) const {
        const std::size_t stored = std::size_t(kHeight - 1 - row);
        const std::size_t at = kPixelOffset + stored * kRowBytes + std::size_t(column) * 3;
        return Rgb{bytes_[at + 2], bytes_[at + 1], bytes_[at]};
    }

    bool Ink(int row, int column) const { return !(At(row, column) == kGround); }

  private:
    std::vector<std::uint8_t> bytes_;
};

class TitlePictureFile : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(picture_.Complete()) << TITLE_PICTURE_PATH; }
    TitlePicture picture_{ReadFileBytes(TITLE_PICTURE_PATH)};
};

const FieldCase kHeaderFields[] = {
    {"signature", 0, 2, 'B' | ('M' << 8)},
    {"file size", 2, 4, 621450},
    {"reserved 1", 6, 2, 0},
    {"reserved 2", 8, 2, 0},
    {"offset of the pixels", 10, 4, 54},
    {"information header size", 14, 4, 40},
    {"width", 18, 4, 492},
    {"height, positive", 22, 4, 421},
    {"planes", 26, 2, 1},
    {"bits per pixel", 28, 2, 24},
    {"compression", 30, 4, 0},
    {"size of the pixels", 34, 4, 621396},
    {"horizontal resolution", 38, 4, 0},
    {"vertical resolution", 42, 4, 0},
    {"colours used", 46, 4, 0},
    {"important colours", 50, 4, 0},
};

TEST_F(TitlePictureFile, HeadersHoldTheirFields) {
    EXPECT_EQ(picture_.Bytes().size(), 621450u);
    for (const FieldCase& field : kHeaderFields) {
        EXPECT_EQ(Field(picture_.Bytes(), field.offset, field.size), field.expected) << field.name;
    }
}

// The ramp as 5-6-5 values; the picture's colours are these widened by repeating the top bits.
struct RampEntry {
    int r5, g6, b5;
    Rgb rgb;
};

const RampEntry kRamp[] = {
    {20, 0, 7, {165, 0, 57}},      {20, 4, 8, {165, 16, 66}},     {21, 8, 10, {173, 32, 82}},
    {22, 12, 11, {181, 48, 90}},   {23, 17, 13, {189, 69, 107}},  {24, 21, 15, {198, 85, 123}},
    {24, 25, 16, {198, 101, 132}}, {25, 29, 18, {206, 117, 148}}, {26, 34, 20, {214, 138, 165}},
    {27, 38, 21, {222, 154, 173}}, {27, 42, 23, {222, 170, 189}}, {28, 46, 25, {231, 186, 206}},
    {29, 51, 27, {239, 207, 222}}, {30, 55, 28, {247, 223, 231}}, {31, 59, 30, {255, 239, 247}},
    {31, 63, 31, {255, 255, 255}},
};

// The colours that the picture holds, from the background to white.
class TitlePictureRamp : public TitlePictureFile {
  protected:
    std::vector<Rgb> ColoursByBrightness() const {
        std::set<Rgb> seen;
        for (int row = 0; row < kHeight; ++row) {
            for (int column = 0; column < kWidth; ++column) seen.insert(picture_.At(row, column));
        }
        std::vector<Rgb> colours(seen.begin(), seen.end());
        std::stable_sort(colours.begin(), colours.end(), [](const Rgb& a, const Rgb& b) {
            return a.r + a.g + a.b < b.r + b.g + b.b;
        });
        return colours;
    }
};

TEST_F(TitlePictureRamp, EntriesAreWidenedFiveSixFiveColoursRisingToWhite) {
    const std::vector<Rgb> colours = ColoursByBrightness();
    ASSERT_FALSE(colours.empty());
    for (std::size_t i = 0; i < colours.size(); ++i) {
        const Rgb& c = colours[i];
        const int r5 = c.r >> 3, g6 = c.g >> 2, b5 = c.b >> 3;
        EXPECT_EQ(c.r, 8 * r5 + r5 / 4) << "colour " << i;
        EXPECT_EQ(c.g, 4 * g6 + g6 / 16) << "colour " << i;
        EXPECT_EQ(c.b, 8 * b5 + b5 / 4) << "colour " << i;
        if (i > 0) {
            EXPECT_GE(c.r, colours[i - 1].r) << "colour " << i;
            EXPECT_GE(c.g, colours[i - 1].g) << "colour " << i;
            EXPECT_GE(c.b, colours[i - 1].b) << "colour " << i;
        }
    }
    EXPECT_TRUE(colours.front() == kGround);
    EXPECT_TRUE(colours.back() == kWhite);
}

TEST_F(TitlePictureFile, HoldsExactlyTheSixteenColoursOfTheRamp) {
    std::set<Rgb> ramp;
    for (const RampEntry& e : kRamp) ramp.insert(e.rgb);
    std::set<Rgb> seen;
    for (int row = 0; row < kHeight; ++row) {
        for (int column = 0; column < kWidth; ++column) {
            const Rgb c = picture_.At(row, column);
            if (seen.insert(c).second) {
                EXPECT_EQ(ramp.count(c), 1u) << "foreign colour " << c.r << "," << c.g << "," << c.b
                                             << " first at row " << row << " column " << column;
            }
        }
    }
    EXPECT_EQ(seen.size(), 16u);
}

TEST_F(TitlePictureFile, GroundWhiteAndTintsTakeTheirShares) {
    long ground = 0;
    long white = 0;
    for (int row = 0; row < kHeight; ++row) {
        for (int column = 0; column < kWidth; ++column) {
            const Rgb c = picture_.At(row, column);
            ground += c == kGround;
            white += c == kWhite;
        }
    }
    const double all = double(kWidth) * kHeight;
    const double tints = all - ground - white;
    EXPECT_NEAR(100.0 * ground / all, 90.9, 1.0);
    EXPECT_NEAR(100.0 * white / all, 6.1, 1.0);
    EXPECT_NEAR(100.0 * tints / all, 3.0, 1.0);
}

// One line of type: the band of rows that belongs to it (up to the middle of the gaps around
// it) and where its ink must lie.
struct LineCase {
    const char* name;
    int bandTop, bandBottom;
    int inkTop, baseline, inkBottom;
    int inkLeft, inkRight;
};

const LineCase kLines[] = {
    {"line 1, title", 0, 107, 64, 94, 94, 96, 389},
    {"line 2, title", 108, 148, 120, 141, 141, 213, 271},
    {"line 3, title", 149, 196, 157, 188, 188, 106, 380},
    {"line 4, title", 197, 270, 205, 235, 245, 24, 461},
    {"line 5, years", 271, 420, 297, 328, 328, 123, 363},
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const LineCase& line, std::ostream* os) { *os << line.name; }

class TitlePictureLine : public TitlePictureFile, public ::testing::WithParamInterface<LineCase> {
  protected:
    struct Box {
        int top = kHeight, bottom = -1, left = kWidth, right = -1;
    };

    Box InkBox(const LineCase& line) const {
        Box box;
        for (int row = line.bandTop; row <= line.bandBottom; ++row) {
            for (int column = 0; column < kWidth; ++column) {
                if (!picture_.Ink(row, column)) continue;
                box.top = std::min(box.top, row);
                box.bottom = std::max(box.bottom, row);
                box.left = std::min(box.left, column);
                box.right = std::max(box.right, column);
            }
        }
        return box;
    }

    int InkInRow(int row) const {
        int count = 0;
        for (int column = 0; column < kWidth; ++column) count += picture_.Ink(row, column);
        return count;
    }
};

TEST_P(TitlePictureLine, InkRowsLieWithinOneRowOfTheLayout) {
    const LineCase& line = GetParam();
    const Box box = InkBox(line);
    EXPECT_NEAR(box.top, line.inkTop, 1);
    EXPECT_NEAR(box.bottom, line.inkBottom, 1);
}

TEST_P(TitlePictureLine, InkWidthIsWithinFivePercentOfTheLayout) {
    const LineCase& line = GetParam();
    const Box box = InkBox(line);
    const int expected = line.inkRight - line.inkLeft + 1;
    EXPECT_NEAR(box.right - box.left + 1, expected, 0.05 * expected);
}

TEST_P(TitlePictureLine, InkIsCentredBetweenColumns242And243) {
    const Box box = InkBox(GetParam());
    // Twice the middle: 485 is exactly on the axis; a line of odd width sits half a column off.
    EXPECT_GE(box.left + box.right, 484);
    EXPECT_LE(box.left + box.right, 486);
    EXPECT_GT(kWidth - 1 - box.right, box.left) << "the right margin must be the wider";
}

TEST_P(TitlePictureLine, LettersStandOnTheBaselineRow) {
    const LineCase& line = GetParam();
    // The baseline row holds the lower edge of every letter's body; two rows below it only
    // descenders may reach, and they are few.
    const int onBaseline = InkInRow(line.baseline);
    EXPECT_GT(onBaseline, (line.inkRight - line.inkLeft) / 4);
    EXPECT_LT(InkInRow(line.baseline + 2), onBaseline / 3);
}

INSTANTIATE_TEST_SUITE_P(Layout, TitlePictureLine, ::testing::ValuesIn(kLines),
                         [](const ::testing::TestParamInfo<LineCase>& info) {
                             return "Line" + std::to_string(info.index + 1);
                         });

TEST_F(TitlePictureFile, EverythingOutsideTheLinesOfTypeIsGround) {
    // Rows that hold ink: each line's rows from the layout, widened by the one row of tolerance.
    auto inLine = [](int row) {
        for (const LineCase& line : kLines) {
            if (row >= line.inkTop - 1 && row <= line.inkBottom + 1) return true;
        }
        return false;
    };
    for (int row = 0; row < kHeight; ++row) {
        for (int column = 0; column < kWidth; ++column) {
            const bool border =
                row == 0 || row == kHeight - 1 || column == 0 || column == kWidth - 1;
            if (border || !inLine(row)) {
                ASSERT_FALSE(picture_.Ink(row, column)) << "row " << row << " column " << column;
            }
        }
    }
}

TEST_F(TitlePictureFile, RowsAreStoredBottomUp) {
    const std::vector<std::uint8_t>& bytes = picture_.Bytes();
    auto storedRowIsGround = [&bytes](int stored) {
        for (int column = 0; column < kWidth; ++column) {
            const std::size_t at = kPixelOffset + std::size_t(stored) * kRowBytes + column * 3;
            if (bytes[at] != kGround.b || bytes[at + 1] != kGround.g ||
                bytes[at + 2] != kGround.r) {
                return false;
            }
        }
        return true;
    };
    EXPECT_TRUE(storedRowIsGround(kHeight - 1)) << "the last stored row is the top row";
    // Below the type lie 92 rows of background, above it 64 (63 with the row of tolerance);
    // stored bottom-up, the first 92 stored rows are background and the first line's baseline,
    // row 94, is stored 94 rows before the end. Stored top-down, the first line would fall into
    // those rows.
    for (int stored = 0; stored < 92; ++stored) {
        EXPECT_TRUE(storedRowIsGround(stored)) << "stored row " << stored;
    }
    for (int stored = kHeight - 63; stored < kHeight; ++stored) {
        EXPECT_TRUE(storedRowIsGround(stored)) << "stored row " << stored;
    }
    EXPECT_FALSE(storedRowIsGround(kHeight - 1 - 94));
}

}  // namespace
}  // namespace pictures_test
