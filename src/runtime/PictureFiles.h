// Where the parts of a stored picture file lie, found with bounds checks on its bytes alone, so
// that a damaged file is refused before the screen sees it.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace runtime {

// An uncompressed Windows bitmap file with a BITMAPINFOHEADER, a BITMAPV4HEADER or a
// BITMAPV5HEADER without a colour profile.
struct BitmapLayout {
    std::string_view info;    // the information header and its colour table, as drawing wants
    std::string_view pixels;  // all rows, each padded to four bytes
    std::int32_t width = 0;
    std::int32_t height = 0;  // positive: rows stored bottom-up; negative: top-down
};

// The layout of `file`, or nothing when it is not an uncompressed bitmap that holds all its rows.
std::optional<BitmapLayout> ReadBitmapFile(std::string_view file);

// The first image of an icon file (the form that icon resources store), or nothing when `file`
// is not an icon file that holds it, or the image is not an uncompressed bitmap of the size that
// the directory gives with its colour rows and mask rows (a PNG image is not read).
std::optional<std::string_view> FirstIconImage(std::string_view file);

}  // namespace runtime
