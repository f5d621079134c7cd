// The first line of a start file, on real bytes.
#include "runtime/FirstLine.h"

#include <gtest/gtest.h>

#include "runtime/RuntimeError.h"

namespace {

// Stands in for the ANSI code page and marks what it decoded, to tell it from UTF-8.
std::wstring MarkedLatin1(const std::string& bytes) {
    // The mark is set even before an empty text, so an expected line without it also shows that
    // the result did not come from this decoder.
    std::wstring wide = L"[ansi]";
    for (unsigned char c : bytes) wide += static_cast<wchar_t>(c);
    return wide;
}

struct Case {
    const char* name;
    std::string bytes;
    // nullopt means that there is no line at all, which differs from an empty line, L"".
    std::optional<std::wstring> line;
};

// A literal is split where a hex digit follows a hex escape, because "\x9Cb" would be read as one
// longer escape. UTF-16 bytes that contain zeros need an explicit length, as a string built from a
// plain literal stops at the first zero. In the last case the bytes 0D 01 form the single unit
// U+010D, so its 0D must not end the line; the unit 0A 00 does.
const Case kCases[] = {
    {"NoLineEnd", "Texte\\Inhalt", L"Texte\\Inhalt"},
    {"CrLf", "a.pdf\r\nb.pdf\r\n", L"a.pdf"},
    {"LfAlone", "a.pdf\nb.pdf", L"a.pdf"},
    {"CrAlone", "a.pdf\rb.pdf", L"a.pdf"},
    {"StartsWithLineEnd", "\r\na.pdf", L""},
    {"Empty", "", std::nullopt},
    {"Utf8",
     "Texte\\\xC3\x9C"
     "bersicht \xE2\x80\x93 1.pdf\r\n",
     L"Texte\\\u00DCbersicht \u2013 1.pdf"},
    {"Utf8Bom",
     "\xEF\xBB\xBF"
     "\xC3\xA4.pdf\r\n",
     L"\u00E4.pdf"},
    {"Utf8BomAlone", "\xEF\xBB\xBF", std::nullopt},
    {"Utf8BomThenLineEnd", "\xEF\xBB\xBF\r\n", L""},
    {"AnsiWhenNotUtf8",
     "Gr\xFC\xDF"
     "e.pdf\r\n",
     L"[ansi]Gr\u00FC\u00DF"
     L"e.pdf"},
    {"OverlongIsNotUtf8", "\xC0\xAF", L"[ansi]\u00C0\u00AF"},
    {"SurrogateIsNotUtf8", "\xED\xA0\x80", L"[ansi]\u00ED\u00A0\u0080"},
    {"OnlyTheFirstLineDecides", "a.pdf\r\n\xFF", L"a.pdf"},
    {"Utf16Le",
     std::string("\xFF\xFE"
                 "a\0\xFC\0\r\0\n\0b\0",
                 12),
     L"a\u00FC"},
    {"Utf16LeBomAlone", "\xFF\xFE", std::nullopt},
    {"Utf16LeLineEndIsAUnit", std::string("\xFF\xFE\x0D\x01\n\0", 6), L"\u010D"},
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class FirstLineTest : public testing::TestWithParam<Case> {};

TEST_P(FirstLineTest, DecodesTheFirstLine) {
    EXPECT_EQ(runtime::DecodeFirstLine(GetParam().bytes, MarkedLatin1), GetParam().line);
}

// The case names become part of the test names, so they must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Bytes, FirstLineTest, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A code page that cannot convert: the read must fail with the decoder's own error, not
// yield a line (an empty one would start the reader on the drive root).
TEST(FirstLine, AnAnsiDecoderThatFailsFailsTheRead) {
    constexpr std::uint32_t kNoUnicodeTranslation = 1113;
    const auto failing = [](const std::string&) -> std::wstring {
        throw runtime::RuntimeError(runtime::Operation::ReadLine, L"D:\\CDStart.ini",
                                    kNoUnicodeTranslation);
    };
    // The second text shows that a UTF-8 mark does not spare the line from the check: FF after it
    // still leads to the ANSI decoder. The third is a continuation byte with no lead byte.
    const std::string notUtf8[] = {
        "Gr\xFC\xDF"
        "e.pdf\r\n",
        "\xEF\xBB\xBF\xFF\r\n", "\x81"};
    for (const std::string& bytes : notUtf8) {
        try {
            runtime::DecodeFirstLine(bytes, failing);
            // Records the failure without leaving the loop, so the remaining texts are still
            // tried.
            ADD_FAILURE() << "a line came back instead of the decoder's failure";
        } catch (const runtime::RuntimeError& error) {
            EXPECT_EQ(error.operation(), runtime::Operation::ReadLine);
            EXPECT_EQ(error.subject(), L"D:\\CDStart.ini");
            EXPECT_EQ(error.systemCode(), kNoUnicodeTranslation);
        }
    }
}

TEST(FirstLine, NonBmpCharacterFromUtf8) {
    const auto line = runtime::DecodeFirstLine("\xF0\x9F\x93\x96", MarkedLatin1);
    ASSERT_TRUE(line);
    std::wstring expected;
    // A 16-bit wchar_t needs a surrogate pair: 0x1F4D6 - 0x10000 = 0xF4D6, whose upper ten bits,
    // 0x3D, give 0xD83D and whose lower ten, 0xD6, give 0xDCD6.
    if (sizeof(wchar_t) == 2) {
        expected = {static_cast<wchar_t>(0xD83D), static_cast<wchar_t>(0xDCD6)};
    } else {
        expected = {static_cast<wchar_t>(0x1F4D6)};
    }
    EXPECT_EQ(*line, expected);
}

TEST(FirstLine, LongLineIsReadWhole) {
    // If the line were not cut at its end, the size would be 100006 instead of 100000.
    const std::string path(100000, 'x');
    EXPECT_EQ(runtime::DecodeFirstLine(path + "\r\nrest", MarkedLatin1)->size(), path.size());
}

TEST(FirstLine, KnowsWhenTheFirstLineIsComplete) {
    EXPECT_FALSE(runtime::HoldsFirstLineEnd("a.pdf"));
    // A CR completes the line by itself, without waiting for an LF that may follow.
    EXPECT_TRUE(runtime::HoldsFirstLineEnd("a.pdf\r"));
    EXPECT_TRUE(runtime::HoldsFirstLineEnd("\n"));
    // After the UTF-16 mark, 0D 01 is one character and no line end.
    EXPECT_FALSE(runtime::HoldsFirstLineEnd(std::string("\xFF\xFE\x0D\x01", 4)));
    EXPECT_TRUE(
        runtime::HoldsFirstLineEnd(std::string("\xFF\xFE"
                                               "a\0\n\0",
                                               6)));
}

}  // namespace
