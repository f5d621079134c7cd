// The start window's description as the build compiles it and the program reads it back: the
// real description file with the real pictures, mistakes in the text, and damaged records.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "FormRecordWriter.h"
#include "FormText.h"
#include "runtime/FormRecord.h"
#include "runtime/RuntimeError.h"

namespace {

using runtime::ControlKind;

// Binary mode keeps the bytes as they are on disk: text mode on Windows would turn CR LF into LF,
// and the byte-for-byte comparisons with the pictures would then fail. A path that cannot be
// opened gives an empty string, not an error, so a wrong path shows up only in the checks that use
// the content.
std::string ReadAll(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The keys are the names by which the description refers to its pictures, not paths. The tests
// look the same keys up with at(), which throws if a name is missing here.
const form_packer::NamedFiles& StoredPictures() {
    static const form_packer::NamedFiles files = {
        {"TitlePicture.bmp", ReadAll(TITLE_PICTURE_PATH)},
        {"WindowIcon.ico", ReadAll(WINDOW_ICON_PATH)},
    };
    return files;
}

// The record of the start window, as the build writes it into the executable.
const std::string& StartWindowRecord() {
    // Static because the icon and pictures of a description read from this record are views into
    // it. A record built anew for each call and returned by value would leave those views
    // dangling.
    static const std::string record = form_packer::WriteFormRecord(
        form_packer::ParseFormText(ReadAll(FORM1_DESCRIPTION_PATH), StoredPictures()));
    return record;
}

// Reads the record afresh on each call, so a test may change the description it gets without
// touching another test's. Only the icon and picture bytes stay shared, in the static record.
runtime::FormDescription StartWindow() {
    return runtime::ReadFormRecord(StartWindowRecord(), L"FORM1");
}

// The pictures come back byte for byte, and as views into the record, not copies.
bool LiesIn(std::string_view part, const std::string& whole) {
    // Compares addresses, not contents: an equal copy held elsewhere does not lie in `whole`. The
    // end may equal the end of `whole`, since a field may be the last one in it.
    return part.data() >= whole.data() && part.data() + part.size() <= whole.data() + whole.size();
}

TEST(StartWindowDescription, WindowSettings) {
    const auto form = StartWindow();
    EXPECT_EQ(form.name, L"Form1");
    EXPECT_EQ(form.caption, L"Velgrana");
    EXPECT_EQ(form.clientWidth, 8145);
    EXPECT_EQ(form.clientHeight, 7020);
    // The division drops any remainder, so the checks in twips above are needed as well. With 15
    // twips to a pixel, 8145 / 15 = 543 and 7020 / 15 = 468.
    EXPECT_EQ(form.clientWidth / runtime::kTwipsPerPixel, 543);
    EXPECT_EQ(form.clientHeight / runtime::kTwipsPerPixel, 468);
    EXPECT_EQ(form.backColor, runtime::SystemColor::Window);
    EXPECT_EQ(form.foreColor, runtime::SystemColor::HighlightText);
    EXPECT_EQ(form.icon, StoredPictures().at("WindowIcon.ico"));
    EXPECT_TRUE(LiesIn(form.icon, StartWindowRecord()));
}

TEST(StartWindowDescription, ControlsInStoredOrder) {
    struct Expected {
        ControlKind kind;
        const wchar_t* name;
        runtime::TwipRectangle bounds;
    };
    const Expected expected[] = {
        {ControlKind::Timer, L"Timer1", {0, 0, 0, 0}},
        {ControlKind::Image, L"Image2", {3480, 3240, 1215, 495}},
        {ControlKind::Image, L"Image1", {360, 240, 7380, 6315}},
        {ControlKind::Label, L"Label1", {360, 120, 4335, 735}},
    };
    const auto form = StartWindow();
    // Fatal on purpose: the loop and the checks after it index the controls by position and would
    // read past the end of a shorter list.
    ASSERT_EQ(form.controls.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const auto& control = form.controls[i];
        EXPECT_EQ(control.kind, expected[i].kind) << i;
        EXPECT_EQ(control.name, expected[i].name) << i;
        EXPECT_EQ(control.bounds.left, expected[i].bounds.left) << i;
        EXPECT_EQ(control.bounds.top, expected[i].bounds.top) << i;
        EXPECT_EQ(control.bounds.width, expected[i].bounds.width) << i;
        EXPECT_EQ(control.bounds.height, expected[i].bounds.height) << i;
        // Every stored position and size is a whole number of pixels.
        EXPECT_EQ(control.bounds.left % runtime::kTwipsPerPixel, 0) << i;
        EXPECT_EQ(control.bounds.width % runtime::kTwipsPerPixel, 0) << i;
    }
    EXPECT_EQ(form.controls[0].interval, 2000);
    EXPECT_TRUE(form.controls[0].enabled);
    // Image2 has no picture in the description, which reads back as an empty one and not as an
    // error.
    EXPECT_EQ(form.controls[1].picture, "");
    EXPECT_EQ(form.controls[2].picture, StoredPictures().at("TitlePicture.bmp"));
    EXPECT_TRUE(LiesIn(form.controls[2].picture, StartWindowRecord()));
    EXPECT_EQ(form.controls[3].caption, L"");
}

TEST(FormText, MistakesAreRefusedWithTheirLine) {
    struct Mistake {
        std::string text;
        const char* says;
    };
    const Mistake mistakes[] = {
        {"", "line 0: expected End"},
        {"Begin Form F\n", "line 1: expected End"},
        {"Begin Form F\n    Caption = Velgrana\nEnd\n", "line 2: expected a quoted text"},
        {"Begin Form F\n    Width = 10\nEnd\n", "line 2: expected a setting of the form"},
        {"Begin Form F\n    Begin Button B\n    End\nEnd\n", "line 2: expected Timer, Image"},
        {"Begin Form F\n\n# a comment\n    Icon = \"missing.ico\"\nEnd\n",
         "line 4: expected a file stored with the description"},
        {"Begin Form F\n    ClientWidth = -5\nEnd\n", "line 2: expected a whole number"},
        {"Begin Form F\n    ClientWidth = 99999999999\nEnd\n", "line 2: expected a whole number"},
        {"Begin Form F\n    Begin Timer T\n        Enabled = Yes\n    End\nEnd\n",
         "line 3: expected True or False"},
        {"Begin Form F\n    BackColor = Red\nEnd\n", "line 2: expected a system colour"},
        {"Begin Form F\nEnd\nBegin Form G\nEnd\n", "line 3: expected nothing after"},
        {"Begin Form F\n    Caption = \"\xC3\x28\"\nEnd\n", "line 2: expected UTF-8 text"},
    };
    // The counterpart to the mistakes: the smallest whole form, without settings or files, must
    // parse. Otherwise a parser that refuses everything could seem to do well below.
    EXPECT_NO_THROW(form_packer::ParseFormText("Begin Form F\nEnd\n", {}));
    for (const Mistake& mistake : mistakes) {
        try {
            form_packer::ParseFormText(mistake.text, StoredPictures());
            // Records the failure without leaving the test, so the remaining mistakes are still
            // tried.
            ADD_FAILURE() << "accepted: " << mistake.text;
        } catch (const form_packer::FormTextError& error) {
            EXPECT_NE(std::string(error.what()).find(mistake.says), std::string::npos)
                << error.what();
        }
    }
}

// True only for the one refusal that a damaged record may cause: window creation, the name passed
// in, invalid data. False means that the record was read or that a RuntimeError said something
// else. An exception of another type is not caught here and fails the calling test.
bool Refused(std::string_view record) {
    try {
        runtime::ReadFormRecord(record, L"FORM1");
    } catch (const runtime::RuntimeError& error) {
        return error.operation() == runtime::Operation::CreateWindow &&
               error.subject() == L"FORM1" && error.systemCode() == runtime::kInvalidData;
    }
    return false;
}

TEST(FormRecord, EveryCutAndEveryExtraByteIsRefused) {
    const std::string& record = StartWindowRecord();
    std::size_t accepted = 0;
    std::size_t firstAccepted = 0;
    for (std::size_t length = 0; length < record.size(); ++length) {
        // The count goes up only for a cut that was not refused, and the first of these keeps its
        // length. A single check after the loop then reports once, not once for each length.
        if (!Refused(std::string_view(record).substr(0, length)) && accepted++ == 0) {
            firstAccepted = length;
        }
    }
    EXPECT_EQ(accepted, 0u) << "first accepted cut: " << firstAccepted << " of " << record.size();
    EXPECT_TRUE(Refused(record + '\0'));
    // The undamaged record has to pass, or the refusals above would say nothing about cuts and
    // extra bytes.
    EXPECT_FALSE(Refused(record));
}

// Writes `value` as the record's little-endian number at `offset`.
void PutNumber(std::string& record, std::size_t offset, std::uint32_t value) {
    // Each cast keeps the low eight bits of the shifted value: 0x80000000 is written as 00 00 00
    // 80. The record keeps its length, so `offset` + 3 must still lie inside it.
    for (std::size_t i = 0; i < 4; ++i) record[offset + i] = static_cast<char>(value >> (8 * i));
}

// The bytes that a text or file field of the record takes: its count and what it counts.
std::size_t TextBytes(const std::wstring& text) { return 4 + 2 * text.size(); }
// A file's count is in bytes, a text's in UTF-16 units. The 766 bytes of the window icon take 770,
// the eight letters of the caption 4 + 16 = 20.
std::size_t FileBytes(std::string_view file) { return 4 + file.size(); }

// Offsets of fields of the start window's record, after the layout in runtime/FormRecord.h.
// Its texts are ASCII, so each character is one UTF-16 unit.
struct StartWindowOffsets {
    std::size_t captionCount;
    std::size_t clientWidth;
};

// Adds up the fields that stand before each number: magic, name, caption, icon. With a magic of 4
// bytes and the name Form1 (4 + 10), the caption's count is at 18, and the client width at 18 + 20
// + 770 = 808. A field added before these in the record has to be added here too.
StartWindowOffsets Offsets() {
    const auto form = StartWindow();
    const std::size_t captionCount = runtime::kFormRecordMagic.size() + TextBytes(form.name);
    return {captionCount, captionCount + TextBytes(form.caption) + FileBytes(form.icon)};
}

TEST(FormRecord, WrongValuesAreRefused) {
    struct Wrong {
        const char* name;
        void (*change)(runtime::FormDescription&);
    };
    const Wrong wrongs[] = {
        {"unknown background colour",
         [](auto& form) { form.backColor = static_cast<runtime::SystemColor>(4); }},
        {"unknown text colour",
         [](auto& form) { form.foreColor = static_cast<runtime::SystemColor>(99); }},
        {"unknown kind", [](auto& form) { form.controls[0].kind = static_cast<ControlKind>(3); }},
        {"icon that is no icon file", [](auto& form) { form.icon = "not an icon"; }},
        {"picture that is no bitmap file",
         [](auto& form) { form.controls[2].picture = form.icon; }},
    };
    for (const Wrong& wrong : wrongs) {
        runtime::FormDescription form = StartWindow();
        wrong.change(form);
        // The record is written before Refused is entered, so an exception from the writer fails
        // the test and does not pass for a refusal by the reader.
        EXPECT_TRUE(Refused(form_packer::WriteFormRecord(form))) << wrong.name;
    }

    // Values that the writer does not make, written into the bytes of the good record.
    struct WrongNumber {
        const char* name;
        std::size_t offset;
        std::uint32_t value;
    };
    const StartWindowOffsets at = Offsets();
    // For the eight units of the caption the false count below is 0x80000008. Doubled, that is
    // 0x100000010, of which 32 bits keep 0x10, the caption's true 16 bytes.
    const auto captionUnits = static_cast<std::uint32_t>(StartWindow().caption.size());
    // These two checks prove that the offsets hit the intended fields, since a number written
    // elsewhere could be refused for another reason. The lengths are given because the literals
    // contain NULs. D1 1F is 0x1FD1, or 8145.
    ASSERT_EQ(StartWindowRecord().substr(at.captionCount, 6), std::string("\x08\0\0\0V\0", 6));
    ASSERT_EQ(StartWindowRecord().substr(at.clientWidth, 4), std::string("\xD1\x1F\0\0", 4));
    const WrongNumber numbers[] = {
        {"another magic", 0, 0x324D5246},  // "FRM2"
        {"size past 31 bits", at.clientWidth, 0x80000000},
        {"size of all ones", at.clientWidth, 0xFFFFFFFF},
        // Twice the count wraps in 32 bits to exactly the caption's real bytes.
        {"text longer than the record", at.captionCount, 0x80000000 + captionUnits},
    };
    for (const WrongNumber& number : numbers) {
        std::string record = StartWindowRecord();
        PutNumber(record, number.offset, number.value);
        EXPECT_TRUE(Refused(record)) << number.name;
    }
}

// The window works out a control's right and bottom edges as ints: left + width and top +
// height must fit one.
TEST(FormRecord, ControlsWhoseEdgesPassAnIntAreRefused) {
    struct Edge {
        const char* name;
        runtime::TwipRectangle bounds;
        bool refused;
    };
    // The largest allowed edge is INT32_MAX itself: INT32_MAX - 495 + 495 fits, INT32_MAX - 494 +
    // 495 is one too many. Twice 2^30 is 2^31, also one too many.
    const Edge edges[] = {
        {"right edge just fits", {INT32_MAX - 495, 0, 495, 0}, false},
        {"right edge one past", {INT32_MAX - 494, 0, 495, 0}, true},
        {"bottom edge just fits", {0, INT32_MAX - 1215, 0, 1215}, false},
        {"bottom edge one past", {0, INT32_MAX - 1214, 0, 1215}, true},
        {"all the way at the right", {INT32_MAX, 0, 0, 0}, false},
        {"left and width of 2^30 each", {0x40000000, 0, 0x40000000, 0}, true},
        {"top and height at the most", {0, INT32_MAX, 0, INT32_MAX}, true},
    };
    for (const Edge& edge : edges) {
        runtime::FormDescription form = StartWindow();
        form.controls[1].bounds = edge.bounds;
        EXPECT_EQ(Refused(form_packer::WriteFormRecord(form)), edge.refused) << edge.name;
    }
}

TEST(FormRecord, TextsAreUtf16WhateverTheBuildMachine) {
    runtime::FormDescription form;
    form.name = L"F";
    form.caption = L"Gr\u00F6\u00DFe \u20AC";
    const std::string record = form_packer::WriteFormRecord(form);
    // magic, name (count 1 and "F"), then the caption: a count of 7 and its units.
    EXPECT_EQ(record.substr(4 + 4 + 2, 4), std::string("\x07\x00\x00\x00", 4));
    // Offset 18 skips the magic, the name, the caption's count and the units of "Gr". The next two
    // units are U+00F6 and U+00DF, low byte first, whatever the width of wchar_t.
    EXPECT_EQ(record.substr(4 + 4 + 2 + 4 + 4, 4), std::string("\xF6\x00\xDF\x00", 4));
    EXPECT_EQ(runtime::ReadFormRecord(record, L"F").caption, form.caption);
}

}  // namespace
