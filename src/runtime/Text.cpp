// Text operations of the start window; plain standard C++, so they run the same on every host.
#include "runtime/Text.h"

#include <limits>

#include "runtime/RuntimeError.h"

namespace runtime {

// Reads an unset text as the empty string, so the operations built on Value need no case for it.
// The static string lets Value return a reference even then. Numbers out of range raise a
// RuntimeError that carries the offending value.
const std::wstring& Text::Value() const {
    static const std::wstring empty;
    return value_ ? *value_ : empty;
}

Text operator+(const Text& left, const Text& right) { return Text(left.Value() + right.Value()); }

std::int64_t TextSearch(std::int64_t start, const Text& searched, const Text& sought) {
    if (start < 1) {
        throw RuntimeError(Operation::SearchText, searched.Value(), kInvalidArgument, start);
    }
    // Position 1 is index 0: seeking "b" in "abcabc" from 3 finds index 4 and returns 5. A start
    // past the end finds nothing.
    const auto found = searched.Value().find(sought.Value(), static_cast<std::size_t>(start - 1));
    return found == std::wstring::npos ? 0 : static_cast<std::int64_t>(found) + 1;
}

Text LeftPart(const Text& text, std::int32_t count) {
    if (count < 0) {
        throw RuntimeError(Operation::TakeLeftPart, text.Value(), kInvalidArgument, count);
    }
    // substr stops at the end, so a larger count gives the whole text.
    return Text(text.Value().substr(0, static_cast<std::size_t>(count)));
}

std::int32_t ToInt32(std::int64_t value) {
    if (value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max()) {
        throw RuntimeError(Operation::ConvertNumber, L"", kInvalidArgument, value);
    }
    return static_cast<std::int32_t>(value);
}

}  // namespace runtime
