// Build-time tool: writes the executable's version block, raw, for the resource compiler.
//
//   version_block <VersionInfo.txt> <version.bin>
#include <fstream>
#include <iostream>
#include <iterator>
#include <stdexcept>

#include "VersionBlock.h"

// Reads the whole description into memory, parses it, builds the block and writes it out in binary
// mode, so no byte is translated. The output is opened after building has succeeded, so a faulty
// description leaves an existing output file untouched. Wrong usage returns 2; any exception is
// reported with the input path and returns 1.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: version_block <VersionInfo.txt> <version.bin>\n";
        return 2;
    }
    try {
        std::ifstream in(argv[1], std::ios::binary);
        if (!in) throw std::runtime_error("cannot read it");
        const std::string text{std::istreambuf_iterator<char>(in), {}};
        const std::string block =
            version_block::BuildVersionBlock(version_block::ParseVersionInfo(text));
        std::ofstream out(argv[2], std::ios::binary);
        out.write(block.data(), static_cast<std::streamsize>(block.size()));
        if (!out) throw std::runtime_error(std::string("cannot write ") + argv[2]);
    } catch (const std::exception& error) {
        std::cerr << "version_block: " << argv[1] << ": " << error.what() << "\n";
        return 1;
    }
    return 0;
}
