// Turns a RuntimeError into the report that the user reads.
#include "runtime/ErrorText.h"

namespace runtime {
namespace {

// Windows codes that call for their own sentence; the numbers are Windows' own.
constexpr std::uint32_t kFileNotFound = 2;
constexpr std::uint32_t kPathNotFound = 3;
constexpr std::uint32_t kAccessDenied = 5;
constexpr std::uint32_t kNotEnoughMemory = 8;
constexpr std::uint32_t kInvalidDrive = 15;
constexpr std::uint32_t kNotReady = 21;
constexpr std::uint32_t kSharingViolation = 32;
constexpr std::uint32_t kBadNetPath = 53;
constexpr std::uint32_t kBadNetName = 67;
constexpr std::uint32_t kBadExeFormat = 193;

bool IsMissing(std::uint32_t code) { return code == kFileNotFound || code == kPathNotFound; }

std::wstring Quoted(const std::wstring& text) { return L"\u201E" + text + L"\u201C"; }

std::wstring DirectorySearchSentence(const RuntimeError& error) {
    switch (error.systemCode()) {
        case kNotReady:
            return L"Das Laufwerk ist nicht bereit: " + error.subject() +
                   L" kann nicht gesucht werden. Bitte legen Sie den Datentr\u00E4ger ein.";
        case kInvalidDrive:
        case kPathNotFound:
            return L"Das Laufwerk oder der Ordner von " + error.subject() +
                   L" ist nicht vorhanden.";
        case kBadNetPath:
        case kBadNetName:
            return L"Der Netzwerkpfad von " + error.subject() + L" ist nicht erreichbar.";
        case kAccessDenied:
            return L"Der Zugriff auf " + error.subject() + L" wurde verweigert.";
        default:
            return L"Die Suche nach " + error.subject() + L" ist fehlgeschlagen.";
    }
}

std::wstring OpenFileSentence(const RuntimeError& error) {
    switch (error.systemCode()) {
        case kFileNotFound:
        case kPathNotFound:
            return L"Die Datei " + error.subject() + L" wurde nicht gefunden.";
        case kAccessDenied:
            return L"Der Zugriff auf die Datei " + error.subject() + L" wurde verweigert.";
        case kSharingViolation:
            return L"Die Datei " + error.subject() + L" wird von einem anderen Programm verwendet.";
        default:
            return L"Die Datei " + error.subject() + L" kann nicht ge\u00F6ffnet werden.";
    }
}

// Our command lines never quote the program, so it is the text before the first blank, as
// CreateProcessW reads it.
std::wstring StartProcessSentence(const RuntimeError& error) {
    const std::wstring& commandLine = error.subject();
    const std::wstring program = commandLine.substr(0, commandLine.find(L' '));
    switch (error.systemCode()) {
        case kCommandLineTooLong:
            return L"Die Befehlszeile ist zu lang (" + std::to_wstring(error.detail()) +
                   L" Zeichen, h\u00F6chstens 32767 sind m\u00F6glich); das Programm " + program +
                   L" kann nicht gestartet werden.";
        case kInvalidArgument:
            return L"Die Befehlszeile enth\u00E4lt ein Nullzeichen; das Programm " + program +
                   L" kann nicht gestartet werden.";
        case kBadExeFormat:
            return L"Die Datei " + program + L" ist kein g\u00FCltiges Windows-Programm.";
        case kAccessDenied:
            return L"Der Zugriff auf das Programm " + program + L" wurde verweigert.";
        default:
            if (IsMissing(error.systemCode())) {
                return L"Die Datei " + program +
                       L" wurde nicht gefunden; das Programm kann nicht gestartet werden.";
            }
            return L"Das Programm " + program + L" kann nicht gestartet werden.";
    }
}

std::wstring Sentence(const RuntimeError& error) {
    if (error.systemCode() == kNotEnoughMemory) return L"Nicht gen\u00FCgend Arbeitsspeicher.";
    switch (error.operation()) {
        case Operation::ReadCurrentDirectory:
            return L"Das aktuelle Verzeichnis kann nicht gelesen werden.";
        case Operation::SearchText:
            return L"Ung\u00FCltiger Prozeduraufruf: Die Suche in " + Quoted(error.subject()) +
                   L" soll an Position " + std::to_wstring(error.detail()) + L" beginnen.";
        case Operation::TakeLeftPart:
            return L"Ung\u00FCltiger Prozeduraufruf: Von " + Quoted(error.subject()) + L" sollen " +
                   std::to_wstring(error.detail()) +
                   L" Zeichen genommen werden. Das Programm muss von einem Laufwerk aus "
                   L"gestartet werden (zum Beispiel D:\\).";
        case Operation::ConvertNumber:
            return L"\u00DCberlauf: " + std::to_wstring(error.detail()) +
                   L" ist keine 32-Bit-Ganzzahl.";
        case Operation::SearchDirectory:
            return DirectorySearchSentence(error);
        case Operation::OpenFile:
            return OpenFileSentence(error);
        case Operation::ReadLine:
            if (error.systemCode() == kPastEndOfFile) {
                return L"Lesen nach Dateiende: Die Datei " + error.subject() +
                       L" enth\u00E4lt keine Zeile.";
            }
            return L"Die Datei " + error.subject() + L" kann nicht gelesen werden.";
        case Operation::CloseFile:
            return L"Die Datei " + error.subject() + L" kann nicht geschlossen werden.";
        case Operation::ShowMessage:
            return L"Die Meldung kann nicht angezeigt werden.";
        case Operation::StartProcess:
            return StartProcessSentence(error);
        case Operation::CreateWindow:
            return L"Das Fenster " + error.subject() + L" kann nicht angelegt werden.";
        case Operation::ReceiveMessage:
            return L"Das Fenster " + error.subject() +
                   L" kann keine Nachrichten des Systems mehr empfangen.";
        case Operation::OutOfMemory:
            return L"Nicht gen\u00FCgend Arbeitsspeicher.";
    }
    return L"Unbekannter Fehler.";
}

}  // namespace

std::wstring ErrorText(const RuntimeError& error, const std::wstring& systemMessage) {
    std::wstring text = L"Laufzeitfehler: " + Sentence(error);
    if (error.systemCode() != 0) {
        text += L"\n\n";
        if (!systemMessage.empty()) text += systemMessage + L" ";
        text += L"(Code " + std::to_wstring(error.systemCode()) + L")";
    }
    return text;
}

}  // namespace runtime
