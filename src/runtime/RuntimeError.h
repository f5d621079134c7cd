// The one failure type of the runtime: what was attempted, on what, and the system's own code.
// Only the error report turns it into words for the user.
#pragma once

#include <cstddef>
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

// Codes of our own for failures that the program finds itself, where no call of the system
// failed. Each carries the number of the Windows code closest to it, so that one number names
// the failure; the report gives no system text or code for them, since Windows' words would
// tell the user of something that did not happen.
struct ProgramCode {
    std::uint32_t value;
    constexpr operator std::uint32_t() const { return value; }
};
constexpr ProgramCode kPastEndOfFile{38};        // the number of ERROR_HANDLE_EOF
constexpr ProgramCode kCommandLineTooLong{206};  // the number of ERROR_FILENAME_EXCED_RANGE
constexpr ProgramCode kInvalidArgument{87};      // the number of ERROR_INVALID_PARAMETER
constexpr ProgramCode kInvalidData{13};          // the number of ERROR_INVALID_DATA
constexpr ProgramCode kOutOfMemory{8};           // the number of ERROR_NOT_ENOUGH_MEMORY

// CreateProcessW takes at most 32,767 characters with the terminating NUL.
constexpr std::size_t kLongestCommandLine = 32766;

class RuntimeError : public std::runtime_error {
  public:
    // A failed call of the system: `systemCode` is what GetLastError() gave.
    RuntimeError(Operation operation, std::wstring subject, std::uint32_t systemCode,
                 std::int64_t detail = 0)
        : RuntimeError(operation, std::move(subject), systemCode, detail, true) {}
    // A failure that the program finds itself.
    RuntimeError(Operation operation, std::wstring subject, ProgramCode code,
                 std::int64_t detail = 0)
        : RuntimeError(operation, std::move(subject), code.value, detail, false) {}

    Operation operation() const { return operation_; }
    const std::wstring& subject() const { return subject_; }
    // The system's code, or for a failure of the program's own the ProgramCode's number.
    std::uint32_t systemCode() const { return systemCode_; }
    bool fromSystem() const { return fromSystem_; }
    std::int64_t detail() const { return detail_; }

  private:
    RuntimeError(Operation operation, std::wstring subject, std::uint32_t code, std::int64_t detail,
                 bool fromSystem)
        : std::runtime_error("runtime error"),
          operation_(operation),
          subject_(std::move(subject)),
          systemCode_(code),
          detail_(detail),
          fromSystem_(fromSystem) {}

    Operation operation_;
    std::wstring subject_;
    std::uint32_t systemCode_;
    std::int64_t detail_;
    bool fromSystem_;
};

}  // namespace runtime
