// A reader of our own for the built executable: PE headers, section table and resource
// directory, so that the tests do not trust the tools that wrote the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace executable_test {

using Bytes = std::vector<std::uint8_t>;

Bytes ReadFileBytes(const std::string& path);

// Little-endian unsigned field of 1, 2 or 4 bytes; throws std::out_of_range past the end.
std::uint32_t Field(const Bytes& bytes, std::size_t offset, std::size_t size);

struct Section {
    std::string name;
    std::uint32_t virtualSize;
    std::uint32_t virtualAddress;
    std::uint32_t rawSize;
    std::uint32_t rawOffset;
};

struct Resource {
    std::string type;  // "#<number>" for a numeric ID, else the name
    std::string name;  // the same
    std::uint16_t language;
    Bytes data;
};

struct Import {
    std::string library;                 // as the file names it
    std::vector<std::string> functions;  // by name; "#<ordinal>" for one imported by number
};

struct PeFile {
    Bytes bytes;
    std::size_t coffHeader = 0;      // file offset of the COFF header, after "PE\0\0"
    std::size_t optionalHeader = 0;  // file offset of the optional header
    std::size_t checkSumOffset = 0;  // file offset of the optional header's CheckSum
    std::vector<Section> sections;
    std::vector<Resource> resources;  // depth first, in directory order
    std::vector<Import> imports;      // in directory order
};

// Throws std::runtime_error for a file that is not a PE32 image or whose resource or import
// directory does not read.
PeFile ReadPeFile(Bytes bytes);

// The image checksum as the loader and imagehlp's CheckSumMappedFile compute it: 16-bit
// one's-complement-style folding sum of the file with the CheckSum field taken as 0, plus the
// file length.
std::uint32_t PeCheckSum(const Bytes& bytes, std::size_t checkSumOffset);

// One node of a version block, in file order.
struct VersionNode {
    std::size_t offset;
    int depth;  // 0 for the root
    std::uint16_t length;
    std::uint16_t valueLength;
    std::uint16_t type;
    std::string key;  // ASCII keys only
    std::size_t valueOffset;
};

// Walks the block depth first, reading value lengths as byte counts; throws when a node runs
// past its parent or when the children do not fill their parent up to its end.
std::vector<VersionNode> ReadVersionNodes(const Bytes& block);

}  // namespace executable_test
