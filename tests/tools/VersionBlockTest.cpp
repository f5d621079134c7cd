// The version description's reader on faulty descriptions, and the block writer on texts
// whose UTF-16 form is not one unit a byte.
#include "VersionBlock.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Complete and ending in a newline, so that a test can append further sections. This text and the
// next must stay above kBadDescriptions, which is built from them: objects at namespace scope are
// initialised in the order in which they stand in the file.
const std::string kFixed =
    "[Fixed]\nFileVersion = 1.2.3.4\nProductVersion = 5.6.7.8\nFileFlagsMask = 0x3F\n"
    "FileFlags = 0\nFileOS = 0x40004\nFileType = 1\nFileSubtype = 0\n";
const std::string kTranslation = "[Translation]\nLanguage = 0x0407\nCodePage = 1200\n";

TEST(VersionBlock, ReadsEveryField) {
    const auto info = version_block::ParseVersionInfo("# comment\n" + kFixed + kTranslation +
                                                      "[Strings]\nA = x y \nB =\n");
    EXPECT_EQ(info.fileVersion, (std::array<std::uint16_t, 4>{1, 2, 3, 4}));
    EXPECT_EQ(info.productVersion, (std::array<std::uint16_t, 4>{5, 6, 7, 8}));
    EXPECT_EQ(info.fileFlagsMask, 0x3Fu);
    EXPECT_EQ(info.fileOs, 0x40004u);
    EXPECT_EQ(info.fileType, 1u);
    EXPECT_EQ(info.language, 0x0407);
    EXPECT_EQ(info.codePage, 1200);
    // Fatal, because the next lines index the list. They also show that the strings keep their
    // order, that blanks around a value are dropped but not those inside it, and that a key may
    // have an empty value.
    ASSERT_EQ(info.strings.size(), 2u);
    EXPECT_EQ(info.strings[0], (std::pair<std::string, std::string>{"A", "x y"}));
    EXPECT_EQ(info.strings[1], (std::pair<std::string, std::string>{"B", ""}));
}

struct BadDescription {
    const char* name;
    std::string text;
    const char* complaint;  // a part of the error text
};

class RefusedDescription : public testing::TestWithParam<BadDescription> {};

TEST_P(RefusedDescription, IsRefusedWithTheReason) {
    try {
        version_block::ParseVersionInfo(GetParam().text);
        FAIL() << "accepted";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find(GetParam().complaint), std::string::npos)
            << error.what();
    }
}

// A faulty line is reported before any missing field, so such a case need not be a complete
// description: FileDate is named although FileVersion is missing. The limit for version parts and
// the language is 16 bits, and 65536 and 0x10000 are the first value beyond it.
const BadDescription kBadDescriptions[] = {
    {"Empty", "", "missing FileVersion"},
    {"NoTranslation", kFixed, "missing Language"},
    {"NoCodePage", kFixed + "[Translation]\nLanguage = 7\n", "missing CodePage"},
    {"ThreePartVersion", "[Fixed]\nFileVersion = 1.0.0\n", "line 2: a version has four parts"},
    {"FivePartVersion", "[Fixed]\nFileVersion = 1.0.0.0.0\n", "four parts"},
    {"VersionPartTooLarge", "[Fixed]\nProductVersion = 1.65536.0.0\n", "too large"},
    {"NotANumber", "[Fixed]\nFileOS = 4x\n", "not a number"},
    {"LanguageTooLarge", kFixed + "[Translation]\nLanguage = 0x10000\n", "too large"},
    {"UnknownSection", "[Fixes]\n", "unknown section"},
    {"UnknownKey", "[Fixed]\nFileDate = 0\n", "unknown key \"FileDate\""},
    {"KeyOutsideSection", "FileVersion = 1.0.0.0\n", "outside a section"},
    {"NoEquals", "[Strings]\nCompanyName Halvenrud\n", "line 2: expected key = value"},
    {"StringTwice", kFixed + kTranslation + "[Strings]\nA = 1\nA = 2\n", "given twice"},
    {"TextNotUtf8", kFixed + kTranslation + "[Strings]\nA = \xC3\x28\n", "not UTF-8"},
};

// The case names become part of the test names, so they must be unique and may hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(VersionBlock, RefusedDescription, testing::ValuesIn(kBadDescriptions),
                         [](const testing::TestParamInfo<BadDescription>& info) {
                             return std::string(info.param.name);
                         });

// Where the first string node starts: after the fixed part (40 + 52), VarFileInfo (68),
// StringFileInfo's header (36) and the string table's header (24).
constexpr std::size_t kFirstString = 220;

// Reads a little-endian word. Without the casts to unsigned char, a byte such as F6 would be
// sign-extended where char is signed, and would fill the high byte with ones.
std::uint16_t Word(const std::string& bytes, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                      static_cast<unsigned char>(bytes[at + 1]) << 8);
}

TEST(VersionBlock, TextsAreCountedInUtf16BytesWithTheirNul) {
    struct Case {
        const char* utf8;
        std::u16string utf16;
    };
    const Case cases[] = {
        {"", u""},
        {"Zelm\xC3\xB6r", u"Zelm\u00F6r"},    // two UTF-8 bytes, one unit
        {"\xF0\x9D\x84\x9E", u"\U0001D11E"},  // four UTF-8 bytes, a surrogate pair
    };
    for (const Case& c : cases) {
        auto info = version_block::ParseVersionInfo(kFixed + kTranslation);
        info.strings = {{"Key", c.utf8}};
        const std::string block = version_block::BuildVersionBlock(info);
        // Counted in bytes, with the NUL: 2 for the empty text, 14 for the six units of the
        // second, 6 for the surrogate pair.
        const std::size_t valueLength = 2 * (c.utf16.size() + 1);
        const std::size_t value = kFirstString + 16;  // 6 + "Key" and NUL, aligned
        EXPECT_EQ(Word(block, kFirstString + 2), valueLength) << c.utf8;
        for (std::size_t i = 0; i < c.utf16.size(); ++i) {
            EXPECT_EQ(Word(block, value + 2 * i), c.utf16[i]) << c.utf8;
        }
        EXPECT_EQ(Word(block, value + 2 * c.utf16.size()), 0) << c.utf8;
        // The empty text ends at 220 + 16 + 2 = 238, so the block needs padding, and the length in
        // its first word must include it.
        EXPECT_EQ(block.size() % 4, 0u);
        EXPECT_EQ(Word(block, 0), block.size());
    }
}

}  // namespace
