// Turns the window icon's drawing, a text of 32 rows of 32 palette indexes, into a one-image
// 16-colour icon file with its transparency mask.
//
// Usage: window_icon <in.txt> <out.ico>

#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kSize = 32;
constexpr char kTransparent = '.';

struct Rgb {
    std::uint8_t r, g, b;
};

// The standard 16-colour palette that the drawing's digits index.
constexpr std::array<Rgb, 16> kPalette = {{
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

struct Pixel {
    std::uint8_t index;
    bool transparent;
};

using Drawing = std::array<std::array<Pixel, kSize>, kSize>;

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Lines starting with '#' and empty lines are the drawing's comments; every other line is a row.
bool ReadDrawing(const char* path, Drawing& drawing) {
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "window_icon: cannot open %s\n", path);
        return false;
    }
    std::string text;
    int row = 0;
    int lineNumber = 0;
    while (std::getline(in, text)) {
        ++lineNumber;
        // A drawing edited on Windows keeps its carriage returns; they are no pixels.
        if (!text.empty() && text.back() == '\r') text.pop_back();
        if (text.empty() || text[0] == '#') continue;
        if (row == kSize) {
            std::fprintf(stderr, "window_icon: %s:%d: more than %d rows\n", path, lineNumber,
                         kSize);
            return false;
        }
        if (text.size() != std::size_t(kSize)) {
            std::fprintf(stderr, "window_icon: %s:%d: %zu pixels, not %d\n", path, lineNumber,
                         text.size(), kSize);
            return false;
        }
        for (int column = 0; column < kSize; ++column) {
            const char c = text[std::size_t(column)];
            const int index = HexValue(c);
            if (c != kTransparent && index < 0) {
                std::fprintf(stderr,
                             "window_icon: %s:%d: '%c' is neither a palette index nor '%c'\n", path,
                             lineNumber, c, kTransparent);
                return false;
            }
            // Transparent pixels hold index 0, black, so that the colour bitmap alone, drawn
            // without its mask, shows nothing but black around the picture.
            drawing[std::size_t(row)][std::size_t(column)] =
                c == kTransparent ? Pixel{0, true} : Pixel{std::uint8_t(index), false};
        }
        ++row;
    }
    if (row != kSize) {
        std::fprintf(stderr, "window_icon: %s: %d rows, not %d\n", path, row, kSize);
        return false;
    }
    return true;
}

std::vector<std::uint8_t> IconFile(const Drawing& drawing) {
    constexpr std::uint32_t kHeaderBytes = 40;
    constexpr std::uint32_t kPaletteBytes = 16 * 4;
    constexpr std::uint32_t kColourRowBytes = kSize / 2;
    constexpr std::uint32_t kMaskRowBytes = kSize / 8;  // already a multiple of four
    constexpr std::uint32_t kBitmapBytes = (kColourRowBytes + kMaskRowBytes) * kSize;
    constexpr std::uint32_t kImageBytes = kHeaderBytes + kPaletteBytes + kBitmapBytes;
    constexpr std::uint32_t kImageOffset = 6 + 16;

    std::vector<std::uint8_t> file;
    auto put8 = [&file](std::uint32_t v) { file.push_back(std::uint8_t(v)); };
    auto put16 = [&put8](std::uint32_t v) {
        put8(v & 0xFF);
        put8(v >> 8);
    };
    auto put32 = [&put16](std::uint32_t v) {
        put16(v & 0xFFFF);
        put16(v >> 16);
    };

    put16(0);  // reserved
    put16(1);  // icon
    put16(1);  // one image
    put8(kSize);
    put8(kSize);
    put8(16);  // colour count
    put8(0);
    // Planes and bits stay 0 in the directory entry, as icon editors write them; the image's own
    // header carries the real 1 and 4.
    put16(0);
    put16(0);
    put32(kImageBytes);
    put32(kImageOffset);

    put32(kHeaderBytes);
    put32(kSize);
    put32(kSize * 2);  // colour bitmap and mask stacked
    put16(1);
    put16(4);
    put32(0);
    put32(kBitmapBytes);
    put32(0);
    put32(0);
    put32(0);
    put32(0);
    for (const Rgb& colour : kPalette) {
        put8(colour.b);
        put8(colour.g);
        put8(colour.r);
        put8(0);
    }
    for (int row = kSize - 1; row >= 0; --row) {
        const auto& pixels = drawing[std::size_t(row)];
        for (int column = 0; column < kSize; column += 2) {
            put8(std::uint32_t(pixels[std::size_t(column)].index << 4) |
                 pixels[std::size_t(column) + 1].index);
        }
    }
    for (int row = kSize - 1; row >= 0; --row) {
        const auto& pixels = drawing[std::size_t(row)];
        for (int column = 0; column < kSize; column += 8) {
            std::uint32_t bits = 0;
            for (int bit = 0; bit < 8; ++bit) {
                if (pixels[std::size_t(column + bit)].transparent) bits |= 0x80u >> bit;
            }
            put8(bits);
        }
    }
    return file;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: window_icon <in.txt> <out.ico>\n");
        return 2;
    }
    Drawing drawing{};
    if (!ReadDrawing(argv[1], drawing)) return 1;
    const std::vector<std::uint8_t> file = IconFile(drawing);
    std::ofstream out(argv[2], std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "window_icon: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
