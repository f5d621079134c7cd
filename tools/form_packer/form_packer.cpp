// Build-time tool: packs a window's description text and the picture files it names into the
// stored description that the program carries, and checks that the result reads back.
//
//   form_packer <description.form> <out.bin> [<picture file>...]
#include <fstream>
#include <iostream>
#include <iterator>

#include "runtime/FormDescription.h"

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
        std::vector<runtime::StoredFile> files;
        for (int i = 3; i < argc; ++i) files.push_back({BaseName(argv[i]), ReadAll(argv[i])});
        const std::string stored = runtime::PackFormDescription(ReadAll(argv[1]), files);
        runtime::ParseFormDescription(stored);  // a description that does not read fails here
        std::ofstream out(argv[2], std::ios::binary);
        out.write(stored.data(), static_cast<std::streamsize>(stored.size()));
        if (!out) throw std::runtime_error(std::string("cannot write ") + argv[2]);
    } catch (const std::exception& error) {
        std::cerr << "form_packer: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
