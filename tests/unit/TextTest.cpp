// Text values and their operations.
#include "runtime/Text.h"

#include <gtest/gtest.h>

#include "runtime/RuntimeError.h"

using runtime::Text;

// An unset Text still joins and compares as an empty one, so IsSet is what tells the two apart.
// Joining L"x" to it gives a set Text.
TEST(Text, UnsetJoinsAndComparesAsEmpty) {
    const Text unset;
    EXPECT_FALSE(unset.IsSet());
    EXPECT_TRUE((unset + L"x").IsSet());
    EXPECT_EQ((unset + L"x" + unset).Value(), L"x");
    EXPECT_TRUE(unset == L"");
    EXPECT_TRUE(Text(L"") == unset);
    EXPECT_TRUE(Text(L"a") != L"");
}

// A result counts from the beginning of the searched text, not from the start position. In D:\a\b
// a search from 1 finds the backslash at 3, and one from 4 finds the next at 5. Zero means not
// found, and case matters.
TEST(TextSearch, FindsFirstExactOccurrenceCountedFromOne) {
    struct Case {
        const wchar_t* searched;
        const wchar_t* sought;
        std::int64_t start;
        std::int64_t expected;
    };
    const Case cases[] = {
        {L"D:\\a\\b", L"\\", 1, 3}, {L"\\\\server", L"\\", 1, 1}, {L"D:", L"\\", 1, 0},
        {L"", L"\\", 1, 0},         {L"D:\\a\\b", L"\\", 4, 5},   {L"ABC", L"b", 1, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(runtime::TextSearch(c.start, c.searched, c.sought), c.expected) << c.searched;
    }
    // Positions begin at 1, so a start of 0 throws instead of being taken as 1.
    EXPECT_THROW(runtime::TextSearch(0, L"x", L"x"), runtime::RuntimeError);
}

TEST(LeftPart, TakesTheFirstCharactersAndRefusesANegativeCount) {
    EXPECT_EQ(runtime::LeftPart(L"D:\\x", 2).Value(), L"D:");
    EXPECT_EQ(runtime::LeftPart(L"D:\\x", 0).Value(), L"");
    EXPECT_TRUE(runtime::LeftPart(L"D:\\x", 0).IsSet());
    EXPECT_EQ(runtime::LeftPart(L"ab", 10).Value(), L"ab");
    EXPECT_EQ(runtime::LeftPart(Text(), 3).Value(), L"");
    // EXPECT_THROW would not show the error's fields, so the error is caught by hand; FAIL ends
    // the test if nothing was thrown.
    try {
        runtime::LeftPart(L"D:", -1);
        FAIL();
    } catch (const runtime::RuntimeError& error) {
        EXPECT_EQ(error.operation(), runtime::Operation::TakeLeftPart);
        EXPECT_EQ(error.subject(), L"D:");
        EXPECT_EQ(error.detail(), -1);
    }
}

// The largest 32-bit value passes, and the first value beyond either end of the range throws.
TEST(ToInt32, NarrowsInRangeAndRefusesOverflow) {
    EXPECT_EQ(runtime::ToInt32(-1), -1);
    EXPECT_EQ(runtime::ToInt32(2147483647), 2147483647);
    EXPECT_THROW(runtime::ToInt32(2147483648LL), runtime::RuntimeError);
    EXPECT_THROW(runtime::ToInt32(-2147483649LL), runtime::RuntimeError);
}
