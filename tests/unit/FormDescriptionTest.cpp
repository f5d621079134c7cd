// The start window's stored description, read from the real description file.
#include "runtime/FormDescription.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

using runtime::ControlKind;

// Packs a description text together with named files, parses the package and compares the
// resulting form with fixed values. StartWindow does this for the description at
// FORM1_DESCRIPTION_PATH, while the last test uses short texts written in place. ReadAll reads in
// binary mode, so line ends arrive unchanged. It gives an empty string if the file cannot be
// opened, and an empty description is refused with a FormatError, so a wrong path cannot pass as
// an empty form.
std::string ReadAll(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The stored files are short, distinct texts, so a test can tell by value which of them a setting
// received. Their names must match those in the description, as a name that is not stored is
// refused.
runtime::FormDescription StartWindow() {
    return runtime::ParseFormDescription(runtime::PackFormDescription(
        ReadAll(FORM1_DESCRIPTION_PATH),
        {{"TitlePicture.bmp", "picture bytes"}, {"WindowIcon.ico", "icon bytes"}}));
}

TEST(StartWindowDescription, WindowSettings) {
    const auto form = StartWindow();
    EXPECT_EQ(form.name, L"Form1");
    EXPECT_EQ(form.caption, L"Velgrana");
    EXPECT_EQ(form.clientWidth, 8145);
    EXPECT_EQ(form.clientHeight, 7020);
    // At 15 twips a pixel, 8145 / 15 = 543 and 7020 / 15 = 468, both without a remainder.
    EXPECT_EQ(form.clientWidth / runtime::kTwipsPerPixel, 543);
    EXPECT_EQ(form.clientHeight / runtime::kTwipsPerPixel, 468);
    EXPECT_EQ(form.backColor, runtime::SystemColor::Window);
    EXPECT_EQ(form.icon, "icon bytes");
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
    // Stops the test on a different count, because the loop and the checks after it index the
    // controls directly.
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
    // The indexes follow the stored order, in which Image2 comes before Image1: index 1 has no
    // picture and index 2 has the title picture.
    EXPECT_EQ(form.controls[0].interval, 2000);
    EXPECT_TRUE(form.controls[0].enabled);
    EXPECT_EQ(form.controls[1].picture, "");
    EXPECT_EQ(form.controls[2].picture, "picture bytes");
    EXPECT_EQ(form.controls[3].caption, L"");
}

TEST(StoredDescription, MalformedInputIsRefused) {
    // The refused texts are variations on this one, so its acceptance below shows that they fail
    // for what they change.
    const std::string good = "Begin Form F\nEnd\n";
    const std::string cases[] = {
        "",
        "Begin Form F\n",                                    // no End
        "Begin Form F\n    Caption = Velgrana\nEnd\n",       // unquoted text
        "Begin Form F\n    Width = 10\nEnd\n",               // not a form setting
        "Begin Form F\n    Begin Button B\n    End\nEnd\n",  // unknown kind
        "Begin Form F\n    Icon = \"missing.ico\"\nEnd\n",   // file not stored
        "Begin Form F\n    ClientWidth = -5\nEnd\n",
        "Begin Form F\nEnd\nBegin Form G\nEnd\n",
    };
    EXPECT_NO_THROW(runtime::ParseFormDescription(runtime::PackFormDescription(good, {})));
    for (const std::string& text : cases) {
        EXPECT_THROW(runtime::ParseFormDescription(runtime::PackFormDescription(text, {})),
                     runtime::FormatError)
            << text;
    }
    // Here the description itself is good and the package ends one byte early.
    std::string cut = runtime::PackFormDescription(good, {{"a", "bytes"}});
    cut.pop_back();
    EXPECT_THROW(runtime::ParseFormDescription(cut), runtime::FormatError);
}

}  // namespace
