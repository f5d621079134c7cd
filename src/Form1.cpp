// The start window's two event procedures: the whole behaviour of the program.
#include "Form1.h"

#include "runtime/Platform.h"

using namespace runtime;

std::vector<EventBinding> Form1::EventBindings() {
    return {
        {L"Form", Event::Load, [this] { Form_Load(); }},
        {L"Timer1", Event::Timer, [this] { Timer1_Timer(); }},
    };
}

// Keeps the drive of the current directory, the text before its first backslash (D: for D:\ and
// every folder below it), so that the program works from anywhere on the disc.
void Form1::Form_Load() {
    const std::int64_t backslashPosition = TextSearch(1, CurrentDirectory(), L"\\");
    DriveRoot = LeftPart(CurrentDirectory(), ToInt32(backslashPosition - 1));
}

// Starts the reader with the document that the start file's first line names, then ends.
void Form1::Timer1_Timer() {
    StartFileProbe = FindFile(DriveRoot + L"\\CDStart.ini", kOrdinaryFiles);
    if (StartFileProbe != L"") {
        TextFile startFile = OpenForReading(DriveRoot + L"\\CDStart.ini");
        DocumentPath = ReadFirstLine(startFile);
        CloseFile(startFile);
    } else {
        ShowMessage(L"Kein Ini-File gefunden", kOkOnly);
    }
    StartProcess(DriveRoot + L"\\Reader\\AcroRd32.exe " + DriveRoot + L"\\" + DocumentPath,
                 kMaximizedFocus);
    EndProgram();
}
