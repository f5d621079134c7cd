// Reading the compiled record of a stored description, every field checked against its end.
#include "runtime/FormRecord.h"

#include <cstdint>

#include "runtime/PictureFiles.h"
#include "runtime/RuntimeError.h"

namespace runtime {
namespace {

// Decodes a compiled form record strictly front to back. ReadFormRecord drives a RecordReader
// whose shrinking view rest_ is the only cursor, so the order of the calls is the record's layout:
// magic, form fields, counted controls, end check. Bytes are consumed only through Take, and a
// failed check throws from Expect, so the caller gets a complete description or none.
class RecordReader {
  public:
    RecordReader(std::string_view record, const std::wstring& storedName)
        : rest_(record), storedName_(storedName) {}

    std::uint32_t Number() {
        const std::string_view bytes = Take(4);
        std::uint32_t value = 0;
        // Runs from the last byte down, so the result does not depend on the host's byte order: 2C
        // 01 00 00 gives 0x12C, 300.
        for (std::size_t i = 4; i > 0; --i) {
            value = (value << 8) | static_cast<unsigned char>(bytes[i - 1]);
        }
        return value;
    }

    // A size, position or interval: a whole number that an int holds.
    int Whole() {
        const std::uint32_t value = Number();
        Expect(value <= INT32_MAX);
        return static_cast<int>(value);
    }

    // Accepts each value from 0 to last, so last must be the highest enumerator and the values
    // must have no gaps.
    template <typename Enum>
    Enum OneOf(Enum last) {
        const std::uint32_t value = Number();
        Expect(value <= static_cast<std::uint32_t>(last));
        return static_cast<Enum>(value);
    }

    bool Flag() {
        const std::uint32_t value = Number();
        Expect(value <= 1);
        return value == 1;
    }

    // The view points into the record itself; a count of 0 gives an empty view, which the callers
    // accept as no picture.
    std::string_view File() { return Take(Number()); }

    std::wstring Text() {
        const std::uint32_t units = Number();
        // Checked before doubling: a count of 0x80000001 times 2 would wrap to 2 in 32 bits and
        // pass the check in Take. It also bounds the reserve below.
        Expect(units <= rest_.size() / 2);
        const std::string_view bytes = Take(units * 2);
        std::wstring text;
        text.reserve(units);
        for (std::size_t i = 0; i < bytes.size(); i += 2) {
            text += static_cast<wchar_t>(static_cast<unsigned char>(bytes[i]) |
                                         static_cast<unsigned char>(bytes[i + 1]) << 8);
        }
        return text;
    }

    void ExpectMagic() { Expect(Take(kFormRecordMagic.size()) == kFormRecordMagic); }
    void ExpectEnd() { Expect(rest_.empty()); }

    void Expect(bool holds) {
        if (!holds) throw RuntimeError(Operation::CreateWindow, storedName_, kInvalidData);
    }

  private:
    std::string_view Take(std::size_t count) {
        Expect(count <= rest_.size());
        const std::string_view taken = rest_.substr(0, count);
        rest_.remove_prefix(count);
        return taken;
    }

    std::string_view rest_;
    // Held by reference, so the caller's name must outlive the reader.
    const std::wstring& storedName_;
};

ControlDescription ReadControl(RecordReader& reader) {
    ControlDescription control;
    control.kind = reader.OneOf(ControlKind::Label);
    control.name = reader.Text();
    control.bounds.left = reader.Whole();
    control.bounds.top = reader.Whole();
    control.bounds.width = reader.Whole();
    control.bounds.height = reader.Whole();
    // The window works out the right and bottom edges as ints (left + width, top + height).
    reader.Expect(std::int64_t{control.bounds.left} + control.bounds.width <= INT32_MAX);
    reader.Expect(std::int64_t{control.bounds.top} + control.bounds.height <= INT32_MAX);
    control.interval = reader.Whole();
    control.enabled = reader.Flag();
    control.picture = reader.File();
    reader.Expect(control.picture.empty() || ReadBitmapFile(control.picture));
    control.caption = reader.Text();
    return control;
}

}  // namespace

FormDescription ReadFormRecord(std::string_view record, const std::wstring& storedName) {
    RecordReader reader(record, storedName);
    reader.ExpectMagic();
    FormDescription form;
    form.name = reader.Text();
    form.caption = reader.Text();
    form.icon = reader.File();
    reader.Expect(form.icon.empty() || FirstIconImage(form.icon));
    form.clientWidth = reader.Whole();
    form.clientHeight = reader.Whole();
    form.backColor = reader.OneOf(SystemColor::ButtonFace);
    form.foreColor = reader.OneOf(SystemColor::ButtonFace);
    // The count needs no limit of its own: a control takes at least 40 bytes, so an inflated count
    // runs out of record and throws.
    for (std::uint32_t count = reader.Number(); count > 0; --count) {
        form.controls.push_back(ReadControl(reader));
    }
    reader.ExpectEnd();
    return form;
}

}  // namespace runtime
