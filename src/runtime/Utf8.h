// Strict UTF-8 decoding, shared by the start file reader and the stored description.
#pragma once

#include <optional>
#include <string>

namespace runtime {

// The code points of `bytes`, or nothing when they are not valid UTF-8 (overlong forms,
// surrogates and values above U+10FFFF are not).
std::optional<std::u32string> DecodeUtf8(const std::string& bytes);

// Appends a code point to a wide string: one unit where wchar_t holds 32 bits, a surrogate pair
// above U+FFFF where it holds 16 (Windows).
void AppendCodePoint(std::wstring& out, char32_t codePoint);

}  // namespace runtime
