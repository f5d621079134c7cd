// What the program hands the window system at start: its identity and its one window.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "runtime/Form.h"

namespace runtime {

enum class Threading { Single };

struct FormEntry {
    std::wstring name;  // also the name of the resource that holds its stored description
    std::function<std::unique_ptr<Form>()> create;
};

struct ProjectDescription {
    std::uint16_t firstLanguage;
    std::uint16_t secondLanguage;
    Threading threading;
    FormEntry startupForm;          // the startup object: no start procedure runs before it
    std::wstring applicationTitle;  // caption of every box that passes no title of its own
    std::wstring executableName;
    std::wstring helpFile;
    std::wstring projectName;
};

// Creates the startup form from its stored description, shows it and runs its events until
// the program ends; gives back the process's exit code.
int RunProject(const ProjectDescription& project);

}  // namespace runtime
