// The compiled record, field by field in the order that the program reads it.
#include "FormRecordWriter.h"

#include <cstdint>
#include <limits>
#include <stdexcept>

#include "runtime/FormRecord.h"

namespace form_packer {
namespace {

// Builds the record in one growing byte string. WriteFormRecord appends the fields through a
// RecordWriter, then moves the finished string out. Numbers take four bytes each, and texts and
// files follow their length; no tag marks a field, so the order of the calls is itself the format
// and the reader must follow it.
class RecordWriter {
  public:
    // Low byte first: 492 (0x1EC) becomes EC 01 00 00. The parameter is wider than the field so
    // that an oversized count is refused, not cut short; a negative int converts to a huge value
    // and is refused too.
    void Number(std::uint64_t value) {
        if (value > std::numeric_limits<std::uint32_t>::max()) {
            throw std::length_error("a count or size does not fit 32 bits");
        }
        for (int shift = 0; shift < 32; shift += 8) {
            record_ += static_cast<char>((value >> shift) & 0xFF);
        }
    }

    void File(std::string_view bytes) {
        Number(bytes.size());
        record_ += bytes;
    }

    // UTF-16 units, whatever the width of wchar_t on the machine that builds.
    void Text(const std::wstring& text) {
        std::u16string units;
        for (const wchar_t c : text) {
            const auto codePoint = static_cast<std::uint32_t>(c);
            if (codePoint > 0xFFFF) {
                // Above 0xFFFF one character takes two units: U+1F600 leaves 0xF600, whose upper
                // bits give D83D and lower ten bits DE00.
                units += static_cast<char16_t>(0xD800 + ((codePoint - 0x10000) >> 10));
                units += static_cast<char16_t>(0xDC00 + ((codePoint - 0x10000) & 0x3FF));
            } else {
                units += static_cast<char16_t>(codePoint);
            }
        }
        // Counts units, not characters or bytes, so it must wait for the conversion.
        Number(units.size());
        for (const char16_t unit : units) {
            record_ += static_cast<char>(unit & 0xFF);
            record_ += static_cast<char>(unit >> 8);
        }
    }

    void Raw(std::string_view bytes) { record_ += bytes; }
    std::string Result() && { return std::move(record_); }

  private:
    std::string record_;
};

}  // namespace

std::string WriteFormRecord(const runtime::FormDescription& form) {
    RecordWriter out;
    out.Raw(runtime::kFormRecordMagic);
    out.Text(form.name);
    out.Text(form.caption);
    out.File(form.icon);
    out.Number(form.clientWidth);
    out.Number(form.clientHeight);
    out.Number(static_cast<std::uint32_t>(form.backColor));
    out.Number(static_cast<std::uint32_t>(form.foreColor));
    out.Number(form.controls.size());
    for (const runtime::ControlDescription& control : form.controls) {
        out.Number(static_cast<std::uint32_t>(control.kind));
        out.Text(control.name);
        out.Number(control.bounds.left);
        out.Number(control.bounds.top);
        out.Number(control.bounds.width);
        out.Number(control.bounds.height);
        out.Number(control.interval);
        out.Number(control.enabled ? 1 : 0);
        out.File(control.picture);
        out.Text(control.caption);
    }
    return std::move(out).Result();
}

}  // namespace form_packer
