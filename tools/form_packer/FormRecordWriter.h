// Writes a description as the compiled record that the program reads (runtime/FormRecord.h).
#pragma once

#include <string>

#include "runtime/FormDescription.h"

namespace form_packer {

// Raises std::length_error when a text or file does not fit the record's 32-bit counts.
std::string WriteFormRecord(const runtime::FormDescription& form);

}  // namespace form_packer
