// Who the program is: its title, its languages and its one window.
#include "Project1.h"

#include "Form1.h"

const runtime::ProjectDescription& Project1() {
    static const runtime::ProjectDescription project = {
        0x0407,  // German (Germany): the language of the program's one message
        0x0409,  // English (United States): recorded, no language library
        runtime::Threading::Single,
        {L"Form1", [] { return std::make_unique<Form1>(); }},
        L"StartZelmor",
        L"StartZelmor",
        L"",
        L"Project1",
    };
    return project;
}
