// The German words of the error report.
#include "runtime/ErrorText.h"

#include <gtest/gtest.h>

namespace {

using runtime::Operation;
using runtime::RuntimeError;

struct Case {
    RuntimeError error;
    const wchar_t* mustSay;
};

TEST(ErrorText, SaysWhatFailedAndOnWhat) {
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
    };
    for (const Case& c : cases) {
        const std::wstring text = runtime::ErrorText(c.error, L"");
        EXPECT_NE(text.find(c.mustSay), std::wstring::npos)
            << std::string(text.begin(), text.end());
        EXPECT_NE(text.find(L"(Code " + std::to_wstring(c.error.systemCode()) + L")"),
                  std::wstring::npos);
    }
}

TEST(ErrorText, AddsTheSystemsOwnWords) {
    const std::wstring text = runtime::ErrorText(
        RuntimeError(Operation::OpenFile, L"D:\\CDStart.ini", 32), L"Zugriff nicht m\u00F6glich.");
    EXPECT_NE(text.find(L"Zugriff nicht m\u00F6glich. (Code 32)"), std::wstring::npos);
}

}  // namespace
