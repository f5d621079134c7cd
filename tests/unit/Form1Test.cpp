// The start window's two procedures against the stand-in platform.
#include "Form1.h"

#include <gtest/gtest.h>

#include <cwchar>

#include "FakePlatform.h"
#include "runtime/Platform.h"

using runtime::Operation;
using runtime::RuntimeError;
using runtime::Text;

// Runs Form_Load and Timer1_Timer against the shared record in fake::The(), then compares the
// calls found there and the form's own texts, which Form1Probe hands out for reading. A test
// resets the record, describes the disc, and loads the form before running the timer procedure,
// because the timer's paths are built on the DriveRoot that Form_Load sets. RunTimer turns the way
// the timer procedure is left into a value: empty for the program end, the error for a failure.
// The bindings test goes through the form's event table instead of calling the procedures by name.
class Form1Probe {
  public:
    static const Text& DriveRoot(const Form1& form) { return form.DriveRoot; }
    static const Text& StartFileProbe(const Form1& form) { return form.StartFileProbe; }
    static const Text& DocumentPath(const Form1& form) { return form.DocumentPath; }
};

namespace {

// Runs the timer procedure to its end, which on every road is the program end or a failure.
std::optional<RuntimeError> RunTimer(Form1& form) {
    try {
        form.Timer1_Timer();
    } catch (const fake::ProgramEnded&) {
        return std::nullopt;
    } catch (const RuntimeError& error) {
        return error;
    }
    // The empty result below would otherwise pass for a program end, so the unexpected return is
    // recorded here.
    ADD_FAILURE() << "Timer1_Timer returned instead of ending the program";
    return std::nullopt;
}

// --- Form_Load -------------------------------------------------------------------------------

struct DriveRootCase {
    const wchar_t* currentDirectory;
    const wchar_t* driveRoot;  // nullptr: the load fails and DriveRoot stays unset
};

// GoogleTest finds this overload by the argument's type and uses it to print a case. Narrowing the
// text unit by unit is exact only because the paths are ASCII.
void PrintTo(const DriveRootCase& c, std::ostream* out) {
    *out << std::string(c.currentDirectory, c.currentDirectory + std::wcslen(c.currentDirectory));
}

class DriveRootTest : public testing::TestWithParam<DriveRootCase> {
  protected:
    void SetUp() override { fake::Reset(); }
};

TEST_P(DriveRootTest, KeepsTheTextBeforeTheFirstBackslash) {
    // One answer serves both reads of Form_Load, as the last one repeats.
    fake::The().currentDirectories = {GetParam().currentDirectory};
    Form1 form;
    if (GetParam().driveRoot == nullptr) {
        try {
            form.Form_Load();
            FAIL() << "Form_Load accepted a current directory without a backslash";
        } catch (const RuntimeError& error) {
            // For "D:" the failure comes from taking the left part, with -1 as its detail.
            EXPECT_EQ(error.operation(), Operation::TakeLeftPart);
            EXPECT_EQ(error.detail(), -1);
        }
        // Unset is not the same as empty: the \\server case sets DriveRoot to an empty text, while
        // a failed load must leave it without a value.
        EXPECT_FALSE(Form1Probe::DriveRoot(form).IsSet());
    } else {
        form.Form_Load();
        EXPECT_TRUE(Form1Probe::DriveRoot(form).IsSet());
        EXPECT_EQ(Form1Probe::DriveRoot(form).Value(), GetParam().driveRoot);
    }
    // Also holds for the failing load, so the second read takes place before the cut fails.
    EXPECT_EQ(fake::The().currentDirectoryReads, 2);
    // Loading must touch DriveRoot alone; the other two texts belong to the timer procedure.
    EXPECT_FALSE(Form1Probe::StartFileProbe(form).IsSet());
    EXPECT_FALSE(Form1Probe::DocumentPath(form).IsSet());
}

INSTANTIATE_TEST_SUITE_P(CurrentDirectories, DriveRootTest,
                         testing::Values(DriveRootCase{L"D:\\", L"D:"},
                                         DriveRootCase{L"D:\\a\\b", L"D:"},
                                         DriveRootCase{L"d:\\docs", L"d:"},
                                         DriveRootCase{L"\\\\server\\share\\dir", L""},
                                         DriveRootCase{L"D:", nullptr}));

TEST(FormLoad, SearchesTheFirstReadAndCutsTheSecond) {
    fake::Reset();
    // The backslash is the third character of the first answer, so two characters are kept, and
    // they come from the second answer: WX. Cutting the first would give AB, and searching the
    // second would find no backslash.
    fake::The().currentDirectories = {L"AB\\x", L"WXYZ"};
    Form1 form;
    form.Form_Load();
    EXPECT_EQ(Form1Probe::DriveRoot(form).Value(), L"WX");
}

// --- Timer1_Timer ----------------------------------------------------------------------------

constexpr const wchar_t* kStartFile = L"D:\\CDStart.ini";

struct LaunchCase {
    const char* name;
    std::optional<fake::Entry> startFile;  // at D:\CDStart.ini
    bool messageShown;
    const wchar_t* commandLine;  // nullptr: no reader is started
    // Must have a value exactly when commandLine is null, because the test dereferences it on that
    // road without a check.
    std::optional<Operation> failure;
};

fake::Entry File(std::string bytes) { return fake::Entry{std::move(bytes)}; }
// Replaces the attributes rather than adding to them; the entry is taken by value, so the caller's
// copy is unchanged.
fake::Entry With(fake::Entry entry, std::uint32_t attributes) {
    entry.attributes = attributes;
    return entry;
}

// An expected command line is the reader's path under D:, a blank, then D:, a backslash and the
// first line as it stands. Nothing is trimmed or quoted, so outer blanks survive and a line that
// starts with a backslash gives two. A missing start file and one that begins with a line end give
// the same command line, "D:\" as the last part, and only the message tells them apart. An empty
// file is different again: it has no first line, so the read fails.
const LaunchCase kLaunchCases[] = {
    {"NoStartFile", std::nullopt, true, L"D:\\Reader\\AcroRd32.exe D:\\", std::nullopt},
    {"OneLine", File("Texte\\Inhalt"), false, L"D:\\Reader\\AcroRd32.exe D:\\Texte\\Inhalt",
     std::nullopt},
    {"SeveralLines", File("Texte\\Inhalt.pdf\r\nzweite Zeile\r\ndritte\r\n"), false,
     L"D:\\Reader\\AcroRd32.exe D:\\Texte\\Inhalt.pdf", std::nullopt},
    {"LeadingBackslashGivesTwo", File("\\Texte\\Inhalt\r\n"), false,
     L"D:\\Reader\\AcroRd32.exe D:\\\\Texte\\Inhalt", std::nullopt},
    {"BlanksStayUnquoted", File("  Texte\\Teil 1  \r\n"), false,
     L"D:\\Reader\\AcroRd32.exe D:\\  Texte\\Teil 1  ", std::nullopt},
    {"BeginsWithLineEnd", File("\r\nTexte\\Inhalt\r\n"), false, L"D:\\Reader\\AcroRd32.exe D:\\",
     std::nullopt},
    {"IniLookingContentIsNotInterpreted", File("[Start]\r\nDokument=a.pdf\r\n"), false,
     L"D:\\Reader\\AcroRd32.exe D:\\[Start]", std::nullopt},
    {"ReadOnlyIsFound", With(File("a.pdf"), runtime::kReadOnlyAttribute), false,
     L"D:\\Reader\\AcroRd32.exe D:\\a.pdf", std::nullopt},
    {"HiddenCountsAsMissing", With(File("a.pdf"), runtime::kHiddenAttribute), true,
     L"D:\\Reader\\AcroRd32.exe D:\\", std::nullopt},
    {"SystemCountsAsMissing", With(File("a.pdf"), runtime::kSystemAttribute), true,
     L"D:\\Reader\\AcroRd32.exe D:\\", std::nullopt},
    {"FolderCountsAsMissing", With(File(""), runtime::kDirectoryAttribute), true,
     L"D:\\Reader\\AcroRd32.exe D:\\", std::nullopt},
    {"EmptyStartFileFails", File(""), false, nullptr, Operation::ReadLine},
    {"UnopenableStartFileFails",
     [] {
         // The attributes stay 0, so the search still finds the entry and the failure comes from
         // opening it.
         fake::Entry entry = File("a.pdf");
         entry.openable = false;
         return entry;
     }(),
     false, nullptr, Operation::OpenFile},
};

void PrintTo(const LaunchCase& c, std::ostream* out) { *out << c.name; }

class LaunchTest : public testing::TestWithParam<LaunchCase> {
  protected:
    void SetUp() override {
        fake::Reset();
        // The entry goes in after the reset, which would wipe it. The fresh record's current
        // directory is D:\, which matches the drive in kStartFile.
        if (GetParam().startFile) fake::The().entries[kStartFile] = *GetParam().startFile;
    }
};

TEST_P(LaunchTest, StartsTheReaderWithTheFirstLine) {
    const LaunchCase& c = GetParam();
    Form1 form;
    form.Form_Load();
    const auto failure = RunTimer(form);

    // One search, by the full path, is expected on every road, the failing ones included.
    ASSERT_EQ(fake::The().searchedPaths, std::vector<std::wstring>{kStartFile});
    if (c.messageShown) {
        ASSERT_EQ(fake::The().messages.size(), 1u);
        EXPECT_EQ(fake::The().messages[0].text, L"Kein Ini-File gefunden");
        EXPECT_EQ(fake::The().messages[0].style, runtime::kOkOnly);
        // The empty answer of the search leads to the message. The file is then not opened and
        // DocumentPath stays unset, yet the reader is still started on the drive root.
        EXPECT_EQ(Form1Probe::StartFileProbe(form).Value(), L"");
        EXPECT_TRUE(fake::The().openedPaths.empty());
        EXPECT_FALSE(Form1Probe::DocumentPath(form).IsSet());
    } else {
        EXPECT_TRUE(fake::The().messages.empty());
        // The search answers with the bare name, while the opening below uses the full path.
        EXPECT_EQ(Form1Probe::StartFileProbe(form).Value(), L"CDStart.ini");
        EXPECT_EQ(fake::The().openedPaths, std::vector<std::wstring>{kStartFile});
    }
    if (c.commandLine) {
        EXPECT_FALSE(failure.has_value());
        ASSERT_EQ(fake::The().started.size(), 1u);
        EXPECT_EQ(fake::The().started[0].commandLine, c.commandLine);
        EXPECT_EQ(fake::The().started[0].windowStyle, runtime::kMaximizedFocus);
        EXPECT_TRUE(fake::The().ended);
    } else {
        ASSERT_TRUE(failure.has_value());
        EXPECT_EQ(failure->operation(), *c.failure);
        // Failures to open and to read both name the start file by its full path.
        EXPECT_EQ(failure->subject(), kStartFile);
        EXPECT_TRUE(fake::The().started.empty());
        // A failure leaves the procedure before the reader is started and before the program end
        // is reached.
        EXPECT_FALSE(fake::The().ended);
    }
    // However the procedure is left, the start file does not stay open.
    EXPECT_EQ(fake::The().openFiles, 0);
}

INSTANTIATE_TEST_SUITE_P(StartFiles, LaunchTest, testing::ValuesIn(kLaunchCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TimerProcedure, DriveRootEmptyLeavesPathsToThePlatform) {
    fake::Reset();
    // Nothing stands before the first backslash, so DriveRoot is empty and the built paths begin
    // with a backslash. That is why the entry below is stored as \CDStart.ini, without a drive.
    fake::The().currentDirectories = {L"\\\\server\\share\\dir"};
    fake::The().entries[L"\\CDStart.ini"] = File("Texte\\Inhalt\r\n");
    Form1 form;
    form.Form_Load();
    EXPECT_FALSE(RunTimer(form).has_value());
    ASSERT_EQ(fake::The().started.size(), 1u);
    EXPECT_EQ(fake::The().started[0].commandLine, L"\\Reader\\AcroRd32.exe \\Texte\\Inhalt");
}

TEST(TimerProcedure, UnsearchableDriveFailsBeforeAnythingElse) {
    fake::Reset();
    fake::The().searchFailure = RuntimeError(Operation::SearchDirectory, kStartFile, 21);
    Form1 form;
    form.Form_Load();
    const auto failure = RunTimer(form);
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->operation(), Operation::SearchDirectory);
    // The search throws before it gives an answer, so the text stays unset. An empty one would
    // mean a missing file and bring up the message.
    EXPECT_FALSE(Form1Probe::StartFileProbe(form).IsSet());
    EXPECT_TRUE(fake::The().messages.empty());
    EXPECT_TRUE(fake::The().started.empty());
}

TEST(TimerProcedure, MissingReaderFailsAfterTheMessage) {
    fake::Reset();
    // No entry is added, so the procedure takes the message road first and meets this failure when
    // it starts the reader.
    fake::The().startFailure = RuntimeError(Operation::StartProcess, L"", 2);
    Form1 form;
    form.Form_Load();
    const auto failure = RunTimer(form);
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->operation(), Operation::StartProcess);
    EXPECT_EQ(fake::The().messages.size(), 1u);
    // The program end comes after the start of the reader and must not be reached when that start
    // fails.
    EXPECT_FALSE(fake::The().ended);
}

TEST(EventBindings, LoadAndTickReachTheirProcedures) {
    fake::Reset();
    Form1 form;
    const auto bindings = form.EventBindings();
    ASSERT_EQ(bindings.size(), 2u);
    EXPECT_EQ(bindings[0].source, L"Form");
    EXPECT_EQ(bindings[0].event, runtime::Event::Load);
    EXPECT_EQ(bindings[1].source, L"Timer1");
    EXPECT_EQ(bindings[1].event, runtime::Event::Timer);

    // Load has to come before the tick, as it would in the running window, to give the tick its
    // drive root. With no start file on the disc, the tick shows the message, starts the reader
    // and then ends the program.
    bindings[0].procedure();
    EXPECT_EQ(Form1Probe::DriveRoot(form).Value(), L"D:");
    EXPECT_THROW(bindings[1].procedure(), fake::ProgramEnded);
    EXPECT_EQ(fake::The().started.size(), 1u);
}

}  // namespace
