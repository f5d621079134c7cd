// The text values of the start window: a text is either unset or a Unicode string, and joins
// and compares with an unset text as with the empty one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace runtime {

class Text {
  public:
    Text() = default;  // unset
    Text(const wchar_t* value) : value_(value) {}
    Text(std::wstring value) : value_(std::move(value)) {}

    bool IsSet() const { return value_.has_value(); }
    const std::wstring& Value() const;  // the empty string when unset

    friend Text operator+(const Text& left, const Text& right);
    friend bool operator==(const Text& left, const Text& right) {
        return left.Value() == right.Value();
    }
    friend bool operator!=(const Text& left, const Text& right) { return !(left == right); }

  private:
    std::optional<std::wstring> value_;
};

// Position, counted from 1, of the first exact occurrence of `sought` in `searched` at or after
// `start`; 0 when there is none.
std::int64_t TextSearch(std::int64_t start, const Text& searched, const Text& sought);

// The first `count` characters of `text`; a negative count raises a RuntimeError.
Text LeftPart(const Text& text, std::int32_t count);

// Narrows a whole number to 32 bits; a value out of range raises a RuntimeError.
std::int32_t ToInt32(std::int64_t value);

}  // namespace runtime
