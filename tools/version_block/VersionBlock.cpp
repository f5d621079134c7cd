// Writes the version block node by node. The layout rules are the ones Windows' version API
// reads by: lengths in bytes, text values counted with their NUL, every key and value aligned
// to 4 bytes from the block start, and the padding after a value counted in its node.
#include "VersionBlock.h"

#include <cstdio>
#include <map>
#include <sstream>
#include <stdexcept>

#include "runtime/Utf8.h"

namespace version_block {
namespace {

// Turns a readable description into the bytes of a version resource in two passes.
// ParseVersionInfo reads the text line by line into a VersionInfo, rejecting malformed, unknown,
// repeated or missing keys. BuildVersionBlock then writes that structure as a tree of nodes
// through BlockWriter, which appends to one growing string and fills in lengths once they are
// known. A node must be begun first, given its value next, then its children, and ended last,
// because its length is whatever was appended since its start. Every failure leaves as a
// std::runtime_error.
std::string Trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

[[noreturn]] void Fail(int line, const std::string& what) {
    throw std::runtime_error("line " + std::to_string(line) + ": " + what);
}

// Accepts plain decimal or 0x-prefixed hex with no sign or inner space. A leading zero does not
// mean octal, so "010" is 10, and a bare "0x" is read as decimal and fails at the x.
std::uint32_t ParseNumber(const std::string& text, std::uint32_t maximum, int line) {
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const std::string digits = hex ? text.substr(2) : text;
    // Ten digits hold any 32-bit decimal value, and even ten hex digits need just 40 bits, so the
    // 64-bit sum below cannot wrap before it is compared with the maximum.
    if (digits.empty() || digits.size() > 10) Fail(line, "not a number: \"" + text + "\"");
    std::uint64_t value = 0;
    for (char c : digits) {
        int digit;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (hex && c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else if (hex && c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        } else {
            Fail(line, "not a number: \"" + text + "\"");
        }
        value = value * (hex ? 16 : 10) + static_cast<std::uint64_t>(digit);
    }
    if (value > maximum) Fail(line, "number too large: \"" + text + "\"");
    return static_cast<std::uint32_t>(value);
}

std::array<std::uint16_t, 4> ParseVersion(const std::string& text, int line) {
    std::array<std::uint16_t, 4> parts{};
    std::size_t start = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        const std::size_t dot = text.find('.', start);
        // Parts 0 to 2 must be followed by a dot and part 3 must not be, so both "1.2.3" and
        // "1.2.3.4.5" fail here. An empty part, as in "1..2.3", gets through to ParseNumber, which
        // rejects it.
        if ((i < 3) == (dot == std::string::npos)) {
            Fail(line, "a version has four parts: \"" + text + "\"");
        }
        const std::string part = text.substr(start, dot == std::string::npos ? dot : dot - start);
        parts[i] = static_cast<std::uint16_t>(ParseNumber(part, 0xFFFF, line));
        start = dot + 1;
    }
    return parts;
}

// Callers with no source line at hand pass 0, which then appears in the error text.
std::u16string Utf16(const std::string& utf8, int line) {
    const auto codePoints = runtime::DecodeUtf8(utf8);
    if (!codePoints) Fail(line, "not UTF-8");
    std::u16string out;
    for (char32_t c : *codePoints) {
        if (c > 0xFFFF) {
            // Code points above 0xFFFF become a surrogate pair: U+1F600 leaves 0xF600 after the
            // subtraction, giving 0xD83D from the upper bits and 0xDC00 + 0x200 = 0xDE00 from the
            // lower ten.
            c -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (c >> 10));
            out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}

// Nodes are referred to by their offset in out_, not by pointer, since appending may move the
// buffer. Offsets also serve as the alignment base, so the block has to start at offset 0 of out_.
class BlockWriter {
  public:
    // Writes the node's header and key and returns where the node starts.
    std::size_t Begin(const std::string& key, std::uint16_t type) {
        Align();
        const std::size_t start = out_.size();
        // Both lengths start as zero placeholders. A node that never gets a Value, such as
        // VarFileInfo, keeps a value length of 0.
        Put(0, 2);  // node length, set by End
        Put(0, 2);  // value length, set by Value
        Put(type, 2);
        for (char16_t c : Utf16(key, 0)) Put(c, 2);
        Put(0, 2);
        Align();
        return start;
    }

    // Call this straight after the node's Begin, before any child is begun, because the bytes go
    // at the current end of the block. The stored length leaves out the padding that Align adds.
    void Value(std::size_t node, const std::string& bytes, std::size_t valueLength) {
        Set(node + 2, valueLength);
        out_ += bytes;
        Align();
    }

    void Text(std::size_t node, const std::u16string& text) {
        std::string bytes;
        for (char16_t c : text) bytes += {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
        bytes += {'\0', '\0'};
        Value(node, bytes, bytes.size());
    }

    // Counts everything since Begin, children and padding included. A text node with key "A" and
    // value "10" takes 10 header and key bytes padded to 12, then 6 value bytes padded to 20: its
    // length is 20 while its value length is 6. It must run before a sibling begins, or the
    // sibling would be counted too.
    void End(std::size_t node) { Set(node, out_.size() - node); }

    // Lowest byte first, whatever the byte order of the machine running the tool: 0xFEEF04BD
    // becomes BD 04 EF FE. Size may be at most 4, the width of the value.
    static std::string Number(std::uint32_t value, std::size_t size) {
        std::string bytes;
        for (std::size_t i = 0; i < size; ++i)
            bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
        return bytes;
    }

    const std::string& Bytes() const { return out_; }

  private:
    void Put(std::uint32_t value, std::size_t size) { out_ += Number(value, size); }
    // Rounds up to the next multiple of 4 with zero bytes: 38 becomes 40, and 40 stays.
    void Align() { out_.resize((out_.size() + 3) & ~std::size_t{3}, '\0'); }
    void Set(std::size_t at, std::size_t value) {
        // Length fields are 16 bits wide, so a larger node has to stop the build instead of being
        // stored cut short.
        if (value > 0xFFFF) throw std::runtime_error("version block too large");
        out_[at] = static_cast<char>(value & 0xFF);
        out_[at + 1] = static_cast<char>(value >> 8);
    }

    std::string out_;
};

constexpr std::uint16_t kBinary = 0;
constexpr std::uint16_t kText = 1;

}  // namespace

VersionInfo ParseVersionInfo(const std::string& text) {
    VersionInfo info;
    // Keyed by "section/key", so the same key may appear in two sections. It outlives section
    // changes, so reopening a section does not permit a repeat.
    std::map<std::string, bool> seen;
    // These lists drive the completeness check at the end and must match the keys handled in the
    // chain below: a key listed here but not handled there could never be satisfied.
    const char* const fixedKeys[] = {"FileVersion", "ProductVersion", "FileFlagsMask", "FileFlags",
                                     "FileOS",      "FileType",       "FileSubtype"};
    const char* const translationKeys[] = {"Language", "CodePage"};
    std::string section;
    std::istringstream in(text);
    std::string raw;
    for (int line = 1; std::getline(in, raw); ++line) {
        const std::string content = Trim(raw);
        // A '#' counts as a comment mark just at the start of a line; later in a line it belongs
        // to the key or value.
        if (content.empty() || content[0] == '#') continue;
        if (content.front() == '[' && content.back() == ']') {
            section = content.substr(1, content.size() - 2);
            if (section != "Fixed" && section != "Translation" && section != "Strings") {
                Fail(line, "unknown section [" + section + "]");
            }
            continue;
        }
        // Splits at the first '=', so a value may contain more of them but a key cannot.
        const auto equals = content.find('=');
        if (equals == std::string::npos) Fail(line, "expected key = value");
        const std::string key = Trim(content.substr(0, equals));
        const std::string value = Trim(content.substr(equals + 1));
        if (key.empty()) Fail(line, "empty key");
        if (section.empty()) Fail(line, "\"" + key + "\" outside a section");
        if (seen[section + "/" + key]) Fail(line, "\"" + key + "\" given twice");
        seen[section + "/" + key] = true;

        if (section == "Strings") {
            Utf16(key, line);
            Utf16(value, line);
            info.strings.emplace_back(key, value);
        } else if (section == "Fixed" && key == "FileVersion") {
            info.fileVersion = ParseVersion(value, line);
        } else if (section == "Fixed" && key == "ProductVersion") {
            info.productVersion = ParseVersion(value, line);
        } else if (section == "Fixed" && key == "FileFlagsMask") {
            info.fileFlagsMask = ParseNumber(value, 0xFFFFFFFF, line);
        } else if (section == "Fixed" && key == "FileFlags") {
            info.fileFlags = ParseNumber(value, 0xFFFFFFFF, line);
        } else if (section == "Fixed" && key == "FileOS") {
            info.fileOs = ParseNumber(value, 0xFFFFFFFF, line);
        } else if (section == "Fixed" && key == "FileType") {
            info.fileType = ParseNumber(value, 0xFFFFFFFF, line);
        } else if (section == "Fixed" && key == "FileSubtype") {
            info.fileSubtype = ParseNumber(value, 0xFFFFFFFF, line);
        } else if (section == "Translation" && key == "Language") {
            info.language = static_cast<std::uint16_t>(ParseNumber(value, 0xFFFF, line));
        } else if (section == "Translation" && key == "CodePage") {
            info.codePage = static_cast<std::uint16_t>(ParseNumber(value, 0xFFFF, line));
        } else {
            Fail(line, "unknown key \"" + key + "\" in [" + section + "]");
        }
    }
    for (const char* key : fixedKeys) {
        if (!seen[std::string("Fixed/") + key]) {
            throw std::runtime_error(std::string("missing ") + key + " in [Fixed]");
        }
    }
    for (const char* key : translationKeys) {
        if (!seen[std::string("Translation/") + key]) {
            throw std::runtime_error(std::string("missing ") + key + " in [Translation]");
        }
    }
    return info;
}

std::string BuildVersionBlock(const VersionInfo& info) {
    BlockWriter block;

    const std::size_t root = block.Begin("VS_VERSION_INFO", kBinary);
    std::string fixed;
    const auto high = [](const std::array<std::uint16_t, 4>& v) {
        return (std::uint32_t{v[0]} << 16) | v[1];
    };
    const auto low = [](const std::array<std::uint16_t, 4>& v) {
        return (std::uint32_t{v[2]} << 16) | v[3];
    };
    // Thirteen 4-byte fields follow in a fixed order, 52 bytes in all. The root's header and key
    // end at 38 and are padded, so this part starts at offset 40.
    fixed += BlockWriter::Number(0xFEEF04BD, 4);  // signature
    fixed += BlockWriter::Number(0x00010000, 4);  // structure version 1.0
    fixed += BlockWriter::Number(high(info.fileVersion), 4);
    fixed += BlockWriter::Number(low(info.fileVersion), 4);
    fixed += BlockWriter::Number(high(info.productVersion), 4);
    fixed += BlockWriter::Number(low(info.productVersion), 4);
    fixed += BlockWriter::Number(info.fileFlagsMask, 4);
    fixed += BlockWriter::Number(info.fileFlags, 4);
    fixed += BlockWriter::Number(info.fileOs, 4);
    fixed += BlockWriter::Number(info.fileType, 4);
    fixed += BlockWriter::Number(info.fileSubtype, 4);
    // No file date: the same sources must give the same executable.
    fixed += BlockWriter::Number(0, 4);
    fixed += BlockWriter::Number(0, 4);
    block.Value(root, fixed, fixed.size());

    // VarFileInfo before StringFileInfo, the order that Microsoft's resource compiler writes.
    const std::size_t var = block.Begin("VarFileInfo", kBinary);
    const std::size_t translation = block.Begin("Translation", kBinary);
    const std::string pair =
        BlockWriter::Number(info.language, 2) + BlockWriter::Number(info.codePage, 2);
    block.Value(translation, pair, pair.size());
    block.End(translation);
    block.End(var);

    const std::size_t strings = block.Begin("StringFileInfo", kText);
    // Eight hex digits and the NUL. The table's key repeats the translation pair as text, so both
    // must come from the same two fields: language 0x0409 with code page 1200 gives "040904B0".
    char tableKey[9];
    std::snprintf(tableKey, sizeof tableKey, "%04X%04X", info.language, info.codePage);
    const std::size_t table = block.Begin(tableKey, kText);
    for (const auto& [key, value] : info.strings) {
        const std::size_t node = block.Begin(key, kText);
        block.Text(node, Utf16(value, 0));
        block.End(node);
    }
    block.End(table);
    block.End(strings);

    // The root ends last so that its length covers the whole block, which therefore cannot exceed
    // 0xFFFF bytes.
    block.End(root);
    return block.Bytes();
}

}  // namespace version_block
