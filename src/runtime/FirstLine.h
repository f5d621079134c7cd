// Finding and decoding the first line of a text file's bytes. A start file may come from any
// editor, so the encoding is taken from a byte order mark, else UTF-8 when the bytes are valid
// UTF-8, else the ANSI code page.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace runtime {

using AnsiDecoder = std::function<std::wstring(const std::string&)>;

// Whether `bytes`, the start of a file, already hold the whole first line and its line end.
// Only the bytes from `from` on are looked at, so that a file read block by block is scanned
// once however long its first line is.
bool HoldsFirstLineEnd(const std::string& bytes, std::size_t from = 0);

// The first line of a file's `bytes` without its line end (CR, LF or CR LF); nothing when the
// file holds no character at all. A first line that is not UTF-8 goes to `decodeAnsi`, which
// raises when the system cannot convert it; that failure is the caller's, never an empty line.
std::optional<std::wstring> DecodeFirstLine(const std::string& bytes,
                                            const AnsiDecoder& decodeAnsi);

}  // namespace runtime
