// Renders the start window's title picture: the publication's long title and the edition's years
// in white type on the deep red background, written as a 24-bit bottom-up bitmap file.
//
// Usage: title_picture <font.ttf> <out.bmp>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The type is Liberation Serif Bold; the tool refuses any other face so that the committed picture
// cannot silently change with the font handed in.
constexpr const char* kFamily = "Liberation Serif";
constexpr const char* kStyle = "Bold";

constexpr int kWidth = 492;
constexpr int kHeight = 421;

// The middle of every line's ink lies between these two columns, a little left of the picture's
// middle, so each line keeps a few more columns of background on its right.
constexpr int kAxisLeft = 242;
constexpr int kAxisRight = 243;

struct Rgb {
    std::uint8_t r, g, b;
};

// Background, 14 tints and white: each is a 5-6-5 colour widened to 8 bits a channel, rising
// from the background to white.
constexpr std::array<Rgb, 16> kRamp = {{
    {165, 0, 57},
    {165, 16, 66},
    {173, 32, 82},
    {181, 48, 90},
    {189, 69, 107},
    {198, 85, 123},
    {198, 101, 132},
    {206, 117, 148},
    {214, 138, 165},
    {222, 154, 173},
    {222, 170, 189},
    {231, 186, 206},
    {239, 207, 222},
    {247, 223, 231},
    {255, 239, 247},
    {255, 255, 255},
}};

struct Line {
    std::u32string text;
    int pixelSize;
    int baselineRow;    // the row holding the lower edge of the letters' bodies
    int letterSpacing;  // extra pixels after every letter but the last
};

// At 46 pixels to the em the face's capitals stand 30 rows above the baseline row and its
// lower case 20 (21 with the rounded tops); its figures need 47 to reach the capitals' 30.
// The letter-spacing brings each line's ink to the width that the layout gives it.
const std::array<Line, 5> kLines = {{
    {U"Neue Schriften", 46, 94, 0},
    {U"zur", 46, 141, -3},
    {U"Geschichte der", 46, 188, -1},
    {U"Landschaft Velgrana", 46, 235, 1},
    {U"1987 \u2013 2003", 47, 328, 0},
}};

// FreeType's 8-bit coverage goes to the ramp entry nearest it; coverage below half a step stays
// background, so the faintest fringe adds no stray tint.
int RampIndex(int coverage) { return (coverage * 15 + 127) / 255; }

struct Glyph {
    int left, top;  // picture position of the bitmap's top left pixel, before centring
    int width, rows;
    std::vector<std::uint8_t> coverage;
};

class Renderer {
  public:
    bool Open(const char* fontPath) {
        if (FT_Init_FreeType(&library_) != 0) {
            std::fprintf(stderr, "title_picture: FreeType failed to start\n");
            return false;
        }
        if (FT_New_Face(library_, fontPath, 0, &face_) != 0) {
            std::fprintf(stderr, "title_picture: cannot open font %s\n", fontPath);
            return false;
        }
        if (std::string(face_->family_name) != kFamily ||
            std::string(face_->style_name) != kStyle) {
            std::fprintf(stderr, "title_picture: %s is %s %s, not %s %s\n", fontPath,
                         face_->family_name, face_->style_name, kFamily, kStyle);
            return false;
        }
        return true;
    }

    ~Renderer() {
        if (face_ != nullptr) FT_Done_Face(face_);
        if (library_ != nullptr) FT_Done_FreeType(library_);
    }

    // Sets the line with its pen starting at column 0 and its baseline where the line says.
    bool Set(const Line& line, std::vector<Glyph>& glyphs) {
        if (FT_Set_Pixel_Sizes(face_, 0, line.pixelSize) != 0) {
            std::fprintf(stderr, "title_picture: cannot set %d pixels to the em\n", line.pixelSize);
            return false;
        }
        long pen = 0;  // 26.6 fixed point
        for (char32_t c : line.text) {
            if (FT_Load_Char(face_, c, FT_LOAD_RENDER) != 0) {
                std::fprintf(stderr, "title_picture: cannot render U+%04X\n", unsigned(c));
                return false;
            }
            const FT_GlyphSlot slot = face_->glyph;
            const FT_Bitmap& bitmap = slot->bitmap;
            Glyph glyph;
            glyph.left = int((pen + 32) >> 6) + slot->bitmap_left;
            // FreeType's baseline lies under the last row of a letter's body; that row is ours.
            glyph.top = line.baselineRow + 1 - slot->bitmap_top;
            glyph.width = int(bitmap.width);
            glyph.rows = int(bitmap.rows);
            glyph.coverage.resize(std::size_t(glyph.width) * glyph.rows);
            for (int y = 0; y < glyph.rows; ++y) {
                std::copy_n(bitmap.buffer + y * bitmap.pitch, glyph.width,
                            glyph.coverage.begin() + y * glyph.width);
            }
            glyphs.push_back(std::move(glyph));
            pen += slot->advance.x + line.letterSpacing * 64;
        }
        return true;
    }

  private:
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
};

class Canvas {
  public:
    Canvas() : index_(std::size_t(kWidth) * kHeight, 0) {}

    // Centres the ink of the glyphs, not their advance boxes, on the axis: side bearings differ
    // from letter to letter and would pull a line off the axis.
    bool DrawCentred(const std::vector<Glyph>& glyphs) {
        int inkLeft = kWidth * 4;
        int inkRight = -kWidth * 4;
        for (const Glyph& glyph : glyphs) {
            for (int y = 0; y < glyph.rows; ++y) {
                for (int x = 0; x < glyph.width; ++x) {
                    if (RampIndex(glyph.coverage[y * glyph.width + x]) == 0) continue;
                    inkLeft = std::min(inkLeft, glyph.left + x);
                    inkRight = std::max(inkRight, glyph.left + x);
                }
            }
        }
        const int inkWidth = inkRight - inkLeft + 1;
        const int shift = kAxisRight - inkWidth / 2 - inkLeft;
        static_assert(kAxisRight == kAxisLeft + 1, "the axis lies between two columns");
        for (const Glyph& glyph : glyphs) {
            for (int y = 0; y < glyph.rows; ++y) {
                for (int x = 0; x < glyph.width; ++x) {
                    const int level = RampIndex(glyph.coverage[y * glyph.width + x]);
                    if (level == 0) continue;
                    const int column = glyph.left + x + shift;
                    const int row = glyph.top + y;
                    if (column < 0 || column >= kWidth || row < 0 || row >= kHeight) {
                        std::fprintf(stderr, "title_picture: type runs off the picture\n");
                        return false;
                    }
                    // Neighbouring letters may share an edge pixel; the stronger coverage wins.
                    std::uint8_t& cell = index_[std::size_t(row) * kWidth + column];
                    cell = std::max<std::uint8_t>(cell, std::uint8_t(level));
                }
            }
        }
        return true;
    }

    bool WriteBmp(const char* path) const {
        const std::uint32_t rowBytes = kWidth * 3;  // a multiple of four: no fill bytes
        const std::uint32_t pixelBytes = rowBytes * kHeight;
        const std::uint32_t pixelOffset = 14 + 40;
        std::vector<std::uint8_t> file;
        auto put16 = [&file](std::uint32_t v) {
            file.push_back(std::uint8_t(v));
            file.push_back(std::uint8_t(v >> 8));
        };
        auto put32 = [&put16](std::uint32_t v) {
            put16(v & 0xFFFF);
            put16(v >> 16);
        };
        file.push_back('B');
        file.push_back('M');
        put32(pixelOffset + pixelBytes);
        put16(0);
        put16(0);
        put32(pixelOffset);
        put32(40);
        put32(kWidth);
        put32(kHeight);  // positive: bottom row first
        put16(1);
        put16(24);
        put32(0);
        put32(pixelBytes);
        put32(0);
        put32(0);
        put32(0);
        put32(0);
        for (int row = kHeight - 1; row >= 0; --row) {
            for (int column = 0; column < kWidth; ++column) {
                const Rgb& colour = kRamp[index_[std::size_t(row) * kWidth + column]];
                file.push_back(colour.b);
                file.push_back(colour.g);
                file.push_back(colour.r);
            }
        }
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
        out.close();
        if (!out) {
            std::fprintf(stderr, "title_picture: cannot write %s\n", path);
            return false;
        }
        return true;
    }

  private:
    std::vector<std::uint8_t> index_;  // ramp index per pixel, top row first
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: title_picture <font.ttf> <out.bmp>\n");
        return 2;
    }
    Renderer renderer;
    if (!renderer.Open(argv[1])) return 1;
    Canvas canvas;
    for (const Line& line : kLines) {
        std::vector<Glyph> glyphs;
        if (!renderer.Set(line, glyphs) || !canvas.DrawCentred(glyphs)) return 1;
    }
    return canvas.WriteBmp(argv[2]) ? 0 : 1;
}
