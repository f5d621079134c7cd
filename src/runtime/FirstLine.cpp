// Line ends and encodings of the start file, in plain standard C++.
#include "runtime/FirstLine.h"

#include <cstdint>

#include "runtime/Utf8.h"

namespace runtime {
namespace {

const std::string kUtf8Bom = "\xEF\xBB\xBF";
const std::string kUtf16LeBom = "\xFF\xFE";

bool StartsWith(const std::string& bytes, const std::string& prefix) {
    return bytes.compare(0, prefix.size(), prefix) == 0;
}

bool IsLineEnd(char32_t c) { return c == U'\r' || c == U'\n'; }

std::wstring FirstLineOf(const std::u32string& characters) {
    std::wstring line;
    for (char32_t c : characters) {
        if (IsLineEnd(c)) break;
        AppendCodePoint(line, c);
    }
    return line;
}

// UTF-16 units stay as they are; an odd last byte is no character and is dropped.
std::u32string Utf16LeUnits(const std::string& bytes) {
    std::u32string units;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        units += static_cast<char32_t>(static_cast<unsigned char>(bytes[i]) |
                                       (static_cast<unsigned char>(bytes[i + 1]) << 8));
    }
    return units;
}

std::wstring FirstLineOfUtf16(const std::u32string& units) {
    std::wstring line;
    for (std::size_t i = 0; i < units.size() && !IsLineEnd(units[i]); ++i) {
        const char32_t unit = units[i];
        const bool pairs = unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units.size() &&
                           units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF;
        if (sizeof(wchar_t) == 4 && pairs) {
            line += static_cast<wchar_t>(0x10000 + ((unit - 0xD800) << 10) + (units[++i] - 0xDC00));
        } else {
            line += static_cast<wchar_t>(unit);
        }
    }
    return line;
}

}  // namespace

bool HoldsFirstLineEnd(const std::string& bytes, std::size_t from) {
    if (StartsWith(bytes, kUtf16LeBom)) {
        // From the start of the unit that `from` falls in: its second byte may be new.
        const std::size_t bom = kUtf16LeBom.size();
        std::size_t unit = from > bom ? bom + ((from - bom) & ~std::size_t{1}) : bom;
        for (; unit + 1 < bytes.size(); unit += 2) {
            if (bytes[unit + 1] == 0 && (bytes[unit] == '\r' || bytes[unit] == '\n')) return true;
        }
        return false;
    }
    return bytes.find_first_of("\r\n", from) != std::string::npos;
}

std::optional<std::wstring> DecodeFirstLine(const std::string& bytes,
                                            const AnsiDecoder& decodeAnsi) {
    if (StartsWith(bytes, kUtf16LeBom)) {
        const std::u32string units = Utf16LeUnits(bytes.substr(kUtf16LeBom.size()));
        if (units.empty()) return std::nullopt;
        return FirstLineOfUtf16(units);
    }
    const std::string body = StartsWith(bytes, kUtf8Bom) ? bytes.substr(kUtf8Bom.size()) : bytes;
    if (body.empty()) return std::nullopt;
    // Only the first line is decoded, so a later line in another encoding does not matter.
    const std::string firstLine = body.substr(0, body.find_first_of("\r\n"));
    if (const auto characters = DecodeUtf8(firstLine)) return FirstLineOf(*characters);
    return decodeAnsi(firstLine);
}

}  // namespace runtime
