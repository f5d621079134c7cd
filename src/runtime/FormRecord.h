// The stored description as the program carries it: a record that the build compiles from the
// readable description, so that the program reads fixed fields and parses no text.
//
//   record  = magic "FRM1", form
//   form    = text name, text caption, file icon, u32 client width, u32 client height,
//             u32 background colour, u32 text colour, u32 count of controls, control ...
//   control = u32 kind, text name, u32 left, u32 top, u32 width, u32 height,
//             u32 interval, u32 enabled (0 or 1), file picture, text caption
//   text    = u32 count of UTF-16 units, the units;  file = u32 count of bytes, the bytes
//
// Numbers are little-endian; sizes and positions are twips; kinds and colours are the values
// of ControlKind and SystemColor. Pictures are stored whole, byte for byte.
#pragma once

#include <string>
#include <string_view>

#include "runtime/FormDescription.h"

namespace runtime {

constexpr std::string_view kFormRecordMagic = "FRM1";

// Reads the record of the form stored as `storedName`. The pictures of the result are views into
// `record`. Anything that is not such a record (cut short, bytes left over, an unknown kind or
// colour, a number past 31 bits, a control whose right or bottom edge does not fit an int, a
// picture that is not a picture file) raises a RuntimeError naming `storedName`.
FormDescription ReadFormRecord(std::string_view record, const std::wstring& storedName);

}  // namespace runtime
