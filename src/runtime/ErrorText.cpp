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

// std::to_wstring would bring the printf family and float formatting into the executable.
std::wstring Decimal(std::int64_t value) {
    // The most negative value has no positive counterpart, so the digits come from its
    // magnitude in unsigned arithmetic.
    std::uint64_t magnitude = static_cast<std::uint64_t>(value);
    if (value < 0) magnitude = 0 - magnitude;
    wchar_t digits[20];
    std::size_t count = 0;
    do {
        digits[count++] = static_cast<wchar_t>(L'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    std::wstring text = value < 0 ? L"-" : L"";
    while (count > 0) text += digits[--count];
    return text;
}

// Our command lines never quote the program, so it is the text before the first blank, as
// CreateProcessW reads it.
std::wstring ProgramOf(const std::wstring& commandLine) {
    return commandLine.substr(0, commandLine.find(L' '));
}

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

std::wstring StartProcessSentence(const RuntimeError& error) {
    const std::wstring program = ProgramOf(error.subject());
    if (!error.fromSystem()) {
        // Refused before Windows saw the command line.
        if (error.systemCode() == kCommandLineTooLong) {
            return L"Die Befehlszeile ist zu lang (" + Decimal(error.detail()) +
                   L" Zeichen, h\u00F6chstens " +
                   Decimal(static_cast<std::int64_t>(kLongestCommandLine)) +
                   L" sind m\u00F6glich); das Programm " + program +
                   L" kann nicht gestartet werden.";
        }
        return L"Die Befehlszeile enth\u00E4lt ein Nullzeichen; das Programm " + program +
               L" kann nicht gestartet werden.";
    }
    switch (error.systemCode()) {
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
                   L" soll an Position " + Decimal(error.detail()) + L" beginnen.";
        case Operation::TakeLeftPart:
            return L"Ung\u00FCltiger Prozeduraufruf: Von " + Quoted(error.subject()) + L" sollen " +
                   Decimal(error.detail()) +
                   L" Zeichen genommen werden. Das Programm muss von einem Laufwerk aus "
                   L"gestartet werden (zum Beispiel D:\\).";
        case Operation::ConvertNumber:
            return L"\u00DCberlauf: " + Decimal(error.detail()) + L" ist keine 32-Bit-Ganzzahl.";
        case Operation::SearchDirectory:
            return DirectorySearchSentence(error);
        case Operation::OpenFile:
            return OpenFileSentence(error);
        case Operation::ReadLine:
            if (!error.fromSystem() && error.systemCode() == kPastEndOfFile) {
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

// What the report is about, for the system text's %1.
std::wstring Named(const RuntimeError& error) {
    switch (error.operation()) {
        case Operation::StartProcess:
            return ProgramOf(error.subject());
        case Operation::SearchDirectory:
        case Operation::OpenFile:
        case Operation::ReadLine:
        case Operation::CloseFile:
            return error.subject();
        default:
            return L"";
    }
}

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// The system text comes with its inserts left in, since there are no arguments to give
// FormatMessageW: code 193's text begins with %1, where Windows would name the program. %1 gets
// what the report names; any other insert, and %1 when the report names nothing, becomes an
// ellipsis, so that no placeholder meets the user. Inserts run from %1 to %99, optionally with a
// format in exclamation marks (%1!s!). With inserts ignored, Windows also leaves the escapes
// "%%", "% ", "%." and "%!" as they are; each stands for its second character.
std::wstring FilledIn(const std::wstring& message, const std::wstring& named) {
    std::wstring text;
    const std::size_t size = message.size();
    for (std::size_t i = 0; i < size; ++i) {
        if (message[i] != L'%' || i + 1 == size) {
            text += message[i];
            continue;
        }
        const wchar_t next = message[i + 1];
        if (next >= L'1' && next <= L'9') {
            std::size_t end = i + 2;
            if (end < size && IsDigit(message[end])) ++end;
            const bool first = next == L'1' && end == i + 2;
            if (end < size && message[end] == L'!') {
                const std::size_t close = message.find(L'!', end + 1);
                if (close != std::wstring::npos) end = close + 1;
            }
            text += first && !named.empty() ? named : L"\u2026";
            i = end - 1;
        } else if (next == L'%' || next == L' ' || next == L'.' || next == L'!') {
            text += next;
            ++i;
        } else {
            text += L'%';
        }
    }
    return text;
}

}  // namespace

std::wstring ErrorText(const RuntimeError& error, const std::wstring& systemMessage) {
    std::wstring text = L"Laufzeitfehler: " + Sentence(error);
    // A failure that the program found itself has no words or code of the system's to add.
    if (!error.fromSystem() || error.systemCode() == 0) return text;
    text += L"\n\n";
    // Our sentence for missing memory is all that the system's text says too.
    if (!systemMessage.empty() && error.systemCode() != kNotEnoughMemory) {
        text += FilledIn(systemMessage, Named(error)) + L" ";
    }
    text += L"(Code " + Decimal(error.systemCode()) + L")";
    return text;
}

}  // namespace runtime
