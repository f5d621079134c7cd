// The German words of the error report.
#include "runtime/ErrorText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

using runtime::Operation;
using runtime::RuntimeError;

// `mustSay` is only a part of the report; the tests built on Report compare the whole text.
struct Case {
    RuntimeError error;
    const wchar_t* mustSay;
};

TEST(ErrorText, SaysWhatFailedAndOnWhat) {
    // For a process the subject is the whole command line, yet the report names only the program,
    // the part before the first space. The fourth argument, where there is one, is the number that
    // the report quotes: the length of the command line or the count of characters asked for.
    const Case cases[] = {
        {RuntimeError(Operation::StartProcess, L"D:\\Reader\\AcroRd32.exe D:\\a b.pdf", 2),
         L"Die Datei D:\\Reader\\AcroRd32.exe wurde nicht gefunden"},
        {RuntimeError(Operation::StartProcess, L"D:\\Reader\\AcroRd32.exe D:\\x",
                      runtime::kCommandLineTooLong, 40000),
         L"zu lang (40000 Zeichen"},
        {RuntimeError(Operation::ReadLine, L"D:\\CDStart.ini", runtime::kPastEndOfFile),
         L"Die Datei D:\\CDStart.ini enth\u00E4lt keine Zeile"},
        {RuntimeError(Operation::OpenFile, L"D:\\CDStart.ini", 5),
         L"Der Zugriff auf die Datei D:\\CDStart.ini wurde verweigert"},
        {RuntimeError(Operation::SearchDirectory, L"E:\\CDStart.ini", 21),
         L"Laufwerk ist nicht bereit: E:\\CDStart.ini"},
        {RuntimeError(Operation::SearchDirectory, L"Q:\\CDStart.ini", 3),
         L"Q:\\CDStart.ini ist nicht vorhanden"},
        {RuntimeError(Operation::TakeLeftPart, L"D:", runtime::kInvalidArgument, -1),
         L"sollen -1 Zeichen"},
        {RuntimeError(Operation::ReadCurrentDirectory, L"", 5),
         L"aktuelle Verzeichnis kann nicht gelesen"},
        {RuntimeError(Operation::CreateWindow, L"FORM1", runtime::kInvalidData),
         L"Das Fenster FORM1 kann nicht angelegt werden"},
        {RuntimeError(Operation::ReceiveMessage, L"Form1", 1400),
         L"Das Fenster Form1 kann keine Nachrichten"},
    };
    for (const Case& c : cases) {
        // With no system message at hand, a system failure must still show its code.
        const std::wstring text = runtime::ErrorText(c.error, L"");
        // Turning the text into a narrow string cuts each character to one byte. That is good
        // enough for a failure message, in which umlauts may come out garbled, but the comparison
        // itself must stay with wide text.
        EXPECT_NE(text.find(c.mustSay), std::wstring::npos)
            << std::string(text.begin(), text.end());
        // Only a failure that comes from the system has a code of the system's to show.
        if (c.error.fromSystem()) {
            EXPECT_NE(text.find(L"(Code " + std::to_wstring(c.error.systemCode()) + L")"),
                      std::wstring::npos);
        } else {
            // Looks for the opening of the code without a number, so that a code of any value
            // would be noticed.
            EXPECT_EQ(text.find(L"(Code"), std::wstring::npos)
                << std::string(text.begin(), text.end());
        }
    }
}

TEST(ErrorText, AddsTheSystemsOwnWords) {
    const std::wstring text = runtime::ErrorText(
        RuntimeError(Operation::OpenFile, L"D:\\CDStart.ini", 32), L"Zugriff nicht m\u00F6glich.");
    // The message and its code stand in one paragraph with a single space between them.
    EXPECT_NE(text.find(L"Zugriff nicht m\u00F6glich. (Code 32)"), std::wstring::npos);
}

// Compared as a whole, so a stray blank, a missing empty line or a repeated sentence fails the
// test, which a search for a part would not notice.
struct Report {
    RuntimeError error;
    const wchar_t* systemMessage;
    const wchar_t* reads;  // the whole text that the user reads
};

TEST(ErrorText, PutsWhatTheReportNamesIntoTheSystemsText) {
    const std::wstring reader = L"D:\\Reader\\AcroRd32.exe";
    // %1 stands for what the report names: the program without its arguments, the file, or the
    // path searched for. Any other insert becomes an ellipsis, and a format such as !s! goes with
    // its insert. An insert number has at most two digits, so %100 is %10 followed by a 0. An
    // exclamation mark with no partner is plain text, as at the end of %1!s!%1%1!. Only the
    // system's text is expanded: the %1 in the file name 100%1.ini has to survive.
    const Report reports[] = {
        {RuntimeError(Operation::StartProcess, reader + L" D:\\Texte\\Inhalt.pdf", 193),
         L"%1 ist keine zul\u00E4ssige Win32-Anwendung.",
         L"Laufzeitfehler: Die Datei D:\\Reader\\AcroRd32.exe ist kein g\u00FCltiges "
         L"Windows-Programm.\n\nD:\\Reader\\AcroRd32.exe ist keine zul\u00E4ssige "
         L"Win32-Anwendung. (Code 193)"},
        {RuntimeError(Operation::StartProcess, reader + L" D:\\a b.pdf", 216),
         L"Die Version von %1 ist mit der ausgef\u00FChrten Windows-Version nicht kompatibel.",
         L"Laufzeitfehler: Das Programm D:\\Reader\\AcroRd32.exe kann nicht gestartet "
         L"werden.\n\nDie Version von D:\\Reader\\AcroRd32.exe ist mit der "
         L"ausgef\u00FChrten Windows-Version nicht kompatibel. (Code 216)"},
        // An insert with a format, and inserts that the report has nothing for.
        {RuntimeError(Operation::OpenFile, L"D:\\CDStart.ini", 34),
         L"Falscher Datentr\u00E4ger. Legen Sie %2!s! (%3) in %1!s! ein.",
         L"Laufzeitfehler: Die Datei D:\\CDStart.ini kann nicht ge\u00F6ffnet werden.\n\n"
         L"Falscher Datentr\u00E4ger. Legen Sie \u2026 (\u2026) in D:\\CDStart.ini ein. "
         L"(Code 34)"},
        {RuntimeError(Operation::SearchDirectory, L"E:\\CDStart.ini", 1006),
         L"%10, %99 und %100: %1",
         L"Laufzeitfehler: Die Suche nach E:\\CDStart.ini ist fehlgeschlagen.\n\n"
         L"\u2026, \u2026 und \u20260: E:\\CDStart.ini (Code 1006)"},
        // Escapes that Windows leaves alone when it ignores inserts; a lone % stays.
        {RuntimeError(Operation::ReadLine, L"D:\\CDStart.ini", 23), L"100%% gelesen% %.%! 50 %",
         L"Laufzeitfehler: Die Datei D:\\CDStart.ini kann nicht gelesen werden.\n\n"
         L"100% gelesen .! 50 % (Code 23)"},
        {RuntimeError(Operation::ReadLine, L"D:\\CDStart.ini", 1), L"%1!s!%1%1!",
         L"Laufzeitfehler: Die Datei D:\\CDStart.ini kann nicht gelesen werden.\n\n"
         L"D:\\CDStart.iniD:\\CDStart.iniD:\\CDStart.ini! (Code 1)"},
        // Nothing named: no placeholder either.
        {RuntimeError(Operation::ReadCurrentDirectory, L"", 3), L"%1 fehlt.",
         L"Laufzeitfehler: Das aktuelle Verzeichnis kann nicht gelesen werden.\n\n"
         L"\u2026 fehlt. (Code 3)"},
        {RuntimeError(Operation::OpenFile, L"D:\\CDStart.ini", 2),
         L"Das System kann die angegebene Datei nicht finden.",
         L"Laufzeitfehler: Die Datei D:\\CDStart.ini wurde nicht gefunden.\n\n"
         L"Das System kann die angegebene Datei nicht finden. (Code 2)"},
        {RuntimeError(Operation::OpenFile, L"D:\\100%1.ini", 2), L"",
         L"Laufzeitfehler: Die Datei D:\\100%1.ini wurde nicht gefunden.\n\n(Code 2)"},
    };
    for (const Report& r : reports) {
        // An empty system message leaves just the code in the second paragraph.
        EXPECT_EQ(runtime::ErrorText(r.error, r.systemMessage), r.reads);
    }
}

// The program's own refusals get no system text, even when one is at hand for their number: it
// would tell of something that did not happen. And no report says one thing twice.
TEST(ErrorText, SaysNothingFalseAndNothingTwice) {
    const std::wstring reader = L"D:\\Reader\\AcroRd32.exe";
    // The constants from `runtime` mark refusals by the program itself, plain numbers are codes
    // from the system, and the two must stay distinct here: with kPastEndOfFile in place of 38,
    // the last case would expect the wrong report. A refusal ends after its first paragraph,
    // without code or system text. The command line of 32767 characters is the shortest one
    // refused, because Windows allows 32767 with the closing NUL.
    const Report reports[] = {
        {RuntimeError(Operation::StartProcess, reader + L" D:\\x", runtime::kCommandLineTooLong,
                      32767),
         L"Der Dateiname oder die Erweiterung ist zu lang.",
         L"Laufzeitfehler: Die Befehlszeile ist zu lang (32767 Zeichen, h\u00F6chstens 32766 "
         L"sind m\u00F6glich); das Programm D:\\Reader\\AcroRd32.exe kann nicht gestartet "
         L"werden."},
        {RuntimeError(Operation::StartProcess, reader + L" D:\\x", runtime::kInvalidArgument),
         L"Falscher Parameter.",
         L"Laufzeitfehler: Die Befehlszeile enth\u00E4lt ein Nullzeichen; das Programm "
         L"D:\\Reader\\AcroRd32.exe kann nicht gestartet werden."},
        {RuntimeError(Operation::CreateWindow, L"FORM1", runtime::kInvalidData),
         L"Die Daten sind unzul\u00E4ssig.",
         L"Laufzeitfehler: Das Fenster FORM1 kann nicht angelegt werden."},
        {RuntimeError(Operation::ReadLine, L"D:\\CDStart.ini", runtime::kPastEndOfFile),
         L"Das Ende der Datei wurde erreicht.",
         L"Laufzeitfehler: Lesen nach Dateiende: Die Datei D:\\CDStart.ini enth\u00E4lt keine "
         L"Zeile."},
        {RuntimeError(Operation::OutOfMemory, L"", runtime::kOutOfMemory),
         L"Nicht gen\u00FCgend Arbeitsspeicher.",
         L"Laufzeitfehler: Nicht gen\u00FCgend Arbeitsspeicher."},
        // The system's own code for missing memory keeps its number, not its words.
        {RuntimeError(Operation::ReadLine, L"D:\\CDStart.ini", 8),
         L"Nicht gen\u00FCgend Arbeitsspeicher.",
         L"Laufzeitfehler: Nicht gen\u00FCgend Arbeitsspeicher.\n\n(Code 8)"},
        // The same numbers from the system are the system's answers, and read as such.
        {RuntimeError(Operation::StartProcess, reader + L" D:\\x", 206),
         L"Der Dateiname oder die Erweiterung ist zu lang.",
         L"Laufzeitfehler: Das Programm D:\\Reader\\AcroRd32.exe kann nicht gestartet "
         L"werden.\n\nDer Dateiname oder die Erweiterung ist zu lang. (Code 206)"},
        {RuntimeError(Operation::ReadLine, L"D:\\CDStart.ini", 38),
         L"Das Ende der Datei wurde erreicht.",
         L"Laufzeitfehler: Die Datei D:\\CDStart.ini kann nicht gelesen werden.\n\nDas Ende "
         L"der Datei wurde erreicht. (Code 38)"},
    };
    for (const Report& r : reports) {
        // Each case hands over a system message, so a refusal that let it through would differ
        // from the expected text.
        EXPECT_EQ(runtime::ErrorText(r.error, r.systemMessage), r.reads);
    }
}

TEST(ErrorText, WritesWholeNumbersInDecimal) {
    // The least value has no positive counterpart in 64 bits: its magnitude, 9223372036854775808,
    // is one more than kMost. Code that simply negates a number before taking its digits would
    // overflow here.
    constexpr std::int64_t kLeast = std::numeric_limits<std::int64_t>::min();
    constexpr std::int64_t kMost = std::numeric_limits<std::int64_t>::max();
    // Numbers at which a conversion to decimal can slip. 0 must still give a digit, though a loop
    // that runs until nothing is left would write none. 10 and 100000 must keep their closing
    // zeros. 2147483648 is 2^31, the first value past a 32-bit integer. The system code 4294967295
    // has all 32 bits set and must not come out as -1.
    const Report reports[] = {
        {RuntimeError(Operation::TakeLeftPart, L"D:", runtime::kInvalidArgument, -1), L"",
         L"Laufzeitfehler: Ung\u00FCltiger Prozeduraufruf: Von \u201ED:\u201C sollen -1 "
         L"Zeichen genommen werden. Das Programm muss von einem Laufwerk aus gestartet werden "
         L"(zum Beispiel D:\\)."},
        {RuntimeError(Operation::SearchText, L"D:\\", runtime::kInvalidArgument, 0), L"",
         L"Laufzeitfehler: Ung\u00FCltiger Prozeduraufruf: Die Suche in \u201ED:\\\u201C soll "
         L"an Position 0 beginnen."},
        {RuntimeError(Operation::ConvertNumber, L"", runtime::kInvalidArgument, kLeast), L"",
         L"Laufzeitfehler: \u00DCberlauf: -9223372036854775808 ist keine 32-Bit-Ganzzahl."},
        {RuntimeError(Operation::ConvertNumber, L"", runtime::kInvalidArgument, kMost), L"",
         L"Laufzeitfehler: \u00DCberlauf: 9223372036854775807 ist keine 32-Bit-Ganzzahl."},
        {RuntimeError(Operation::ConvertNumber, L"", runtime::kInvalidArgument, 2147483648), L"",
         L"Laufzeitfehler: \u00DCberlauf: 2147483648 ist keine 32-Bit-Ganzzahl."},
        {RuntimeError(Operation::StartProcess, L"D:\\R.exe x", runtime::kCommandLineTooLong,
                      100000),
         L"",
         L"Laufzeitfehler: Die Befehlszeile ist zu lang (100000 Zeichen, h\u00F6chstens 32766 "
         L"sind m\u00F6glich); das Programm D:\\R.exe kann nicht gestartet werden."},
        {RuntimeError(Operation::OpenFile, L"D:\\CDStart.ini", 4294967295u), L"",
         L"Laufzeitfehler: Die Datei D:\\CDStart.ini kann nicht ge\u00F6ffnet werden.\n\n"
         L"(Code 4294967295)"},
        {RuntimeError(Operation::OpenFile, L"D:\\CDStart.ini", 10), L"",
         L"Laufzeitfehler: Die Datei D:\\CDStart.ini kann nicht ge\u00F6ffnet werden.\n\n"
         L"(Code 10)"},
    };
    for (const Report& r : reports) {
        // The system messages are empty in these cases, so a second paragraph appears only for the
        // two system codes and holds nothing but the code.
        EXPECT_EQ(runtime::ErrorText(r.error, r.systemMessage), r.reads);
    }
}

}  // namespace
