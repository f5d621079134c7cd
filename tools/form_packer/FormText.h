// The readable description of a window (see resources/Form1.form) and the picture files that
// it names, read into a description at build time. Every mistake is reported with its line.
#pragma once

#include <map>
#include <stdexcept>
#include <string>

#include "runtime/FormDescription.h"

namespace form_packer {

class FormTextError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The files that a description may name, by name. The pictures of the description that
// ParseFormText gives back are views into these bytes.
using NamedFiles = std::map<std::string, std::string>;

runtime::FormDescription ParseFormText(const std::string& text, const NamedFiles& files);

}  // namespace form_packer
