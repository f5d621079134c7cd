// The German words of the error report: what failed, on what, and the system's code.
#pragma once

#include <string>

#include "runtime/RuntimeError.h"

namespace runtime {

// `systemMessage` is the system's own description of the code as FormatMessageW gives it with
// its inserts left in (%1), or empty when it has none. It is shown only for a failure that comes
// from the system; one that the program finds itself is told in our words alone.
std::wstring ErrorText(const RuntimeError& error, const std::wstring& systemMessage);

}  // namespace runtime
