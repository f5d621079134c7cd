// Build-time tool: writes the executable's icon image and icon group, raw, for the resource
// compiler.
//
//   icon_resources <icon file> <image.bin> <group.bin>
#include <fstream>
#include <iostream>
#include <iterator>
#include <stdexcept>

#include "IconResources.h"

namespace {

// Reads the whole icon file into memory, has SplitIconFile check and divide it, and writes the two
// parts to separate files. Binary mode matters at both ends, since the splitter checks exact sizes
// and offsets.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: icon_resources <icon file> <image.bin> <group.bin>\n";
        return 2;
    }
    try {
        // The split comes before either write, so a refused icon leaves existing output files
        // untouched.
        const icon_resources::IconResources resources =
            icon_resources::SplitIconFile(ReadAll(argv[1]));
        WriteAll(argv[2], resources.image);
        WriteAll(argv[3], resources.group);
    } catch (const std::exception& error) {
        std::cerr << "icon_resources: " << argv[1] << ": " << error.what() << "\n";
        // 1 means the work failed, 2 a wrong call.
        return 1;
    }
    return 0;
}
