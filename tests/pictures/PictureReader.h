// A small reader of our own for the picture files under test, so that the tests do not trust the
// code that wrote them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace pictures_test {

inline std::vector<std::uint8_t> ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in),
                                     std::istreambuf_iterator<char>());
}

// Little-endian unsigned field of 1, 2 or 4 bytes; 0 when it would run past the end, so that a
// short file fails the field checks instead of reading out of bounds.
inline std::uint32_t Field(const std::vector<std::uint8_t>& bytes, std::size_t offset,
                           std::size_t size) {
    if (offset + size > bytes.size()) return 0;
    std::uint32_t value = 0;
    for (std::size_t i = size; i > 0; --i) value = (value << 8) | bytes[offset + i - 1];
    return value;
}

// A field of a header table: where it lies, how wide it is and what it must hold.
struct FieldCase {
    const char* name;
    std::size_t offset;
    std::size_t size;
    std::uint32_t expected;
};

}  // namespace pictures_test
