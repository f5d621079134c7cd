// Build-time tool: compiles a window's readable description and the picture files it names into
// the record that the program carries, and checks that the program's reader reads it back.
//
//   form_packer <description.form> <out.bin> [<picture file>...]
#include <fstream>
#include <iostream>
#include <iterator>

#include "FormRecordWriter.h"
#include "FormText.h"
#include "runtime/FormRecord.h"
#include "runtime/RuntimeError.h"

namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string BaseName(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: form_packer <description.form> <out.bin> [<picture file>...]\n";
        return 2;
    }
    try {
        form_packer::NamedFiles files;
        for (int i = 3; i < argc; ++i) files[BaseName(argv[i])] = ReadAll(argv[i]);
        const runtime::FormDescription form = form_packer::ParseFormText(ReadAll(argv[1]), files);
        const std::string record = form_packer::WriteFormRecord(form);
        try {
            runtime::ReadFormRecord(record, form.name);
        } catch (const runtime::RuntimeError&) {
            // The text read, but the program would refuse the record: a picture that is no
            // picture file, most likely.
            throw std::runtime_error("the program cannot read the record of " +
                                     std::string(argv[1]) +
                                     " (is every picture a bitmap file "
                                     "and every icon an icon file?)");
        }
        std::ofstream out(argv[2], std::ios::binary);
        out.write(record.data(), static_cast<std::streamsize>(record.size()));
        if (!out) throw std::runtime_error(std::string("cannot write ") + argv[2]);
    } catch (const std::exception& error) {
        std::cerr << "form_packer: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
