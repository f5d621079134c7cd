// The one failure type of the runtime: what was attempted, on what, and the system's own code.
// Only the error report turns it into words for the user.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace runtime {

enum class Operation {
    ReadCurrentDirectory,
    SearchText,       // subject: the text searched; detail: the start position
    TakeLeftPart,     // subject: the text; detail: the count asked for
    ConvertNumber,    // detail: the value
    SearchDirectory,  // subject: the path searched
    OpenFile,         // subject: the path
    ReadLine,         // subject: the path
    CloseFile,        // subject: the path
    ShowMessage,
    StartProcess,    // subject: the command line
    CreateWindow,    // subject: the form's name
    ReceiveMessage,  // subject: the form's name
    OutOfMemory,
};

// System codes of our own for failures that Windows does not name.
constexpr std::uint32_t kPastEndOfFile = 38;        // same number as ERROR_HANDLE_EOF
constexpr std::uint32_t kCommandLineTooLong = 206;  // same number as ERROR_FILENAME_EXCED_RANGE
constexpr std::uint32_t kInvalidArgument = 87;      // same number as ERROR_INVALID_PARAMETER
constexpr std::uint32_t kInvalidData = 13;          // same number as ERROR_INVALID_DATA

class RuntimeError : public std::runtime_error {
  public:
    RuntimeError(Operation operation, std::wstring subject, std::uint32_t systemCode,
                 std::int64_t detail = 0)
        : std::runtime_error("runtime error"),
          operation_(operation),
          subject_(std::move(subject)),
          systemCode_(systemCode),
          detail_(detail) {}

    Operation operation() const { return operation_; }
    const std::wstring& subject() const { return subject_; }
    std::uint32_t systemCode() const { return systemCode_; }
    std::int64_t detail() const { return detail_; }

  private:
    Operation operation_;
    std::wstring subject_;
    std::uint32_t systemCode_;
    std::int64_t detail_;
};

}  // namespace runtime
