// The start window's description as the build compiles it and the program reads it back: the
// real description file with the real pictures, mistakes in the text, and damaged records.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "FormRecordWriter.h"
#include "FormText.h"
#include "runtime/FormRecord.h"
#include "runtime/RuntimeError.h"

namespace {

using runtime::ControlKind;

std::string ReadAll(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

const form_packer::NamedFiles& StoredPictures() {
    static const form_packer::NamedFiles files = {
        {"TitlePicture.bmp", ReadAll(TITLE_PICTURE_PATH)},
        {"WindowIcon.ico", ReadAll(WINDOW_ICON_PATH)},
    };
    return files;
}

// The record of the start window, as the build writes it into the executable.
const std::string& StartWindowRecord() {
    static const std::string record = form_packer::WriteFormRecord(
        form_packer::ParseFormText(ReadAll(FORM1_DESCRIPTION_PATH), StoredPictures()));
    return record;
}

runtime::FormDescription StartWindow() {
    return runtime::ReadFormRecord(StartWindowRecord(), L"FORM1");
}

// The pictures come back byte for byte, and as views into the record, not copies.
bool LiesIn(std::string_view part, const std::string& whole) {
    return part.data() >= whole.data() && part.data() + part.size() <= whole.data() + whole.size();
}

TEST(StartWindowDescription, WindowSettings) {
    const auto form = StartWindow();
    EXPECT_EQ(form.name, L"Form1");
    EXPECT_EQ(form.caption, L"Velgrana");
    EXPECT_EQ(form.clientWidth, 8145);
    EXPECT_EQ(form.clientHeight, 7020);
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
    EXPECT_NO_THROW(form_packer::ParseFormText("Begin Form F\nEnd\n", {}));
    for (const Mistake& mistake : mistakes) {
        try {
            form_packer::ParseFormText(mistake.text, StoredPictures());
            ADD_FAILURE() << "accepted: " << mistake.text;
        } catch (const form_packer::FormTextError& error) {
            EXPECT_NE(std::string(error.what()).find(mistake.says), std::string::npos)
                << error.what();
        }
    }
}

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
        if (!Refused(std::string_view(record).substr(0, length)) && accepted++ == 0) {
            firstAccepted = length;
        }
    }
    EXPECT_EQ(accepted, 0u) << "first accepted cut: " << firstAccepted << " of " << record.size();
    EXPECT_TRUE(Refused(record + '\0'));
    EXPECT_FALSE(Refused(record));
}

TEST(FormRecord, WrongValuesAreRefused) {
    struct Wrong {
        const char* name;
        void (*change)(runtime::FormDescription&);
    };
    const Wrong wrongs[] = {
        {"unknown ground colour",
         [](auto& form) { form.backColor = static_cast<runtime::SystemColor>(4); }},
        {"unknown text colour",
         [](auto& form) { form.foreColor = static_cast<runtime::SystemColor>(99); }},
        {"unknown kind", [](auto& form) { form.controls[0].kind = static_cast<ControlKind>(3); }},
        {"size past 31 bits", [](auto& form) { form.clientWidth = -1; }},
        {"icon that is no icon file", [](auto& form) { form.icon = "not an icon"; }},
        {"picture that is no bitmap file",
         [](auto& form) { form.controls[2].picture = form.icon; }},
    };
    for (const Wrong& wrong : wrongs) {
        runtime::FormDescription form = StartWindow();
        wrong.change(form);
        std::string record;
        try {
            record = form_packer::WriteFormRecord(form);
        } catch (const std::length_error&) {
            continue;  // the writer refuses it already
        }
        EXPECT_TRUE(Refused(record)) << wrong.name;
    }
    std::string magic = StartWindowRecord();
    magic[3] = '2';
    EXPECT_TRUE(Refused(magic)) << "another magic";
}

TEST(FormRecord, TextsAreUtf16WhateverTheBuildMachine) {
    runtime::FormDescription form;
    form.name = L"F";
    form.caption = L"Gr\u00F6\u00DFe \u20AC";
    const std::string record = form_packer::WriteFormRecord(form);
    // magic, name (count 1 and "F"), then the caption: a count of 7 and its units.
    EXPECT_EQ(record.substr(4 + 4 + 2, 4), std::string("\x07\x00\x00\x00", 4));
    EXPECT_EQ(record.substr(4 + 4 + 2 + 4 + 4, 4), std::string("\xF6\x00\xDF\x00", 4));
    EXPECT_EQ(runtime::ReadFormRecord(record, L"F").caption, form.caption);
}

}  // namespace
