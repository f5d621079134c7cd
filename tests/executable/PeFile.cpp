// Reads only what the tests look at; every offset is checked against the file's end.
#include "PeFile.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace executable_test {
namespace {

// Turns the bytes of a PE32 file into a PeFile, and separately computes an image checksum and
// flattens a version block. ReadPeFile goes from the signatures to the headers and then the
// section table, which has to be filled before the import and resource directories are read,
// because FileOffset maps their addresses through it. ReadImports and ResourceWalker then append
// to that same PeFile. Numbers are read through Field, so a truncated file ends in an exception.
// ReadVersionNodes works on a block of its own and uses no PeFile state.
constexpr std::uint32_t kPe32Magic = 0x10B;
constexpr std::size_t kImportDirectory = 1;
constexpr std::size_t kResourceDirectory = 2;

// Rounds up to a multiple of 4 and leaves multiples alone: 14 gives 16, 16 gives 16.
std::size_t AlignUp4(std::size_t offset) { return (offset + 3) & ~std::size_t{3}; }

// Converts unit by unit for a known length, so a zero unit does not end the text and a surrogate
// pair becomes two question marks. Different non-ASCII names can therefore come out as the same
// string.
std::string Utf16ToAscii(const Bytes& bytes, std::size_t offset, std::size_t units) {
    std::string out;
    for (std::size_t i = 0; i < units; ++i) {
        const std::uint32_t unit = Field(bytes, offset + 2 * i, 2);
        out += unit < 0x80 ? static_cast<char>(unit) : '?';
    }
    return out;
}

// Maps a memory address to its place in the file. With a section at virtualAddress 0x3000 and
// rawOffset 0x1200, address 0x3010 gives 0x1200 + 0x10 = 0x1210.
std::size_t FileOffset(const std::vector<Section>& sections, std::uint32_t rva) {
    for (const Section& section : sections) {
        // The range is measured by rawSize, not virtualSize: an address in the part of a section
        // that exists only in memory has no bytes in the file and ends in the throw below.
        if (rva >= section.virtualAddress && rva < section.virtualAddress + section.rawSize) {
            return section.rawOffset + (rva - section.virtualAddress);
        }
    }
    throw std::runtime_error("address " + std::to_string(rva) + " in no section");
}

// Resource directories have three levels: type, name, language; the data entries hang below
// the third.
class ResourceWalker {
  public:
    // Keeps a reference to the PeFile, which must outlive the walker and already have its bytes
    // and sections filled.
    ResourceWalker(PeFile& file, std::size_t root) : file_(file), root_(root) {}

    // Recurses once per level. The label of an entry becomes the type at level 0 and the name at
    // level 1, and both are handed down until level 2 supplies the language and the data.
    void Walk(std::size_t directory, int level, std::string type, std::string name) {
        if (level > 2) throw std::runtime_error("resource directory deeper than three levels");
        const Bytes& bytes = file_.bytes;
        // Named entries and numbered entries are counted separately but stored in one run after
        // the 16-byte header, so one loop over the sum covers both.
        const std::size_t count = Field(bytes, directory + 12, 2) + Field(bytes, directory + 14, 2);
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t entry = directory + 16 + 8 * i;
            const std::uint32_t id = Field(bytes, entry, 4);
            const std::uint32_t target = Field(bytes, entry + 4, 4);
            std::string label;
            if (id & 0x80000000u) {
                // With the high bit set, the rest is an offset from the root of the whole resource
                // tree, not from this directory. A 16-bit length comes first there, then the
                // characters, hence at + 2.
                const std::size_t at = root_ + (id & 0x7FFFFFFFu);
                label = Utf16ToAscii(bytes, at + 2, Field(bytes, at, 2));
            } else {
                label = "#" + std::to_string(id);
            }
            const bool subdirectory = (target & 0x80000000u) != 0;
            // Levels 0 and 1 must lead to directories and level 2 to data. This also bounds the
            // recursion: a directory that points back to itself is refused once level 2 is
            // reached.
            if (subdirectory != (level < 2)) {
                throw std::runtime_error("resource directory entry at the wrong level");
            }
            if (subdirectory) {
                const std::size_t next = root_ + (target & 0x7FFFFFFFu);
                if (level == 0) Walk(next, 1, label, {});
                if (level == 1) Walk(next, 2, type, label);
            } else {
                if (id & 0x80000000u) throw std::runtime_error("a language given by name");
                const std::size_t data = root_ + target;
                // Unlike the offsets inside the tree, the data entry holds a memory address, so it
                // goes through the section table instead of being added to root_.
                const std::size_t offset = FileOffset(file_.sections, Field(bytes, data, 4));
                const std::size_t size = Field(bytes, data + 4, 4);
                // FileOffset has vouched for the first byte alone; the end has to be checked
                // before the iterators below are formed.
                if (offset + size > bytes.size()) throw std::runtime_error("resource past end");
                file_.resources.push_back(
                    {type, name, static_cast<std::uint16_t>(id),
                     Bytes(bytes.begin() + static_cast<long>(offset),
                           bytes.begin() + static_cast<long>(offset + size))});
            }
        }
    }

  private:
    PeFile& file_;
    std::size_t root_;
};

// Reads up to a zero byte, which is left out. If the file ends first, Field throws.
std::string AsciiAt(const Bytes& bytes, std::size_t offset) {
    std::string text;
    for (std::uint32_t c; (c = Field(bytes, offset, 1)) != 0; ++offset)
        text += static_cast<char>(c);
    return text;
}

// Import descriptors of 20 bytes up to one of zeros; each names its library and a list of
// 32-bit thunks, a name's address or, with the high bit, an ordinal.
void ReadImports(PeFile& file, std::size_t table) {
    const Bytes& b = file.bytes;
    // The list ends at the first descriptor whose library name address, at offset 12, is zero; the
    // other fields are not consulted.
    for (std::size_t descriptor = table; Field(b, descriptor + 12, 4) != 0; descriptor += 20) {
        Import import;
        import.library = AsciiAt(b, FileOffset(file.sections, Field(b, descriptor + 12, 4)));
        // The lookup list at offset 0 is preferred. Where it is zero, the list at offset 16 is
        // read in its place.
        const std::uint32_t names = Field(b, descriptor, 4);
        std::size_t thunk =
            FileOffset(file.sections, names != 0 ? names : Field(b, descriptor + 16, 4));
        // An entry 0x80000011 gives "#17". Otherwise the entry is the address of a 16-bit hint
        // followed by the name, and the + 2 steps over the hint.
        for (std::uint32_t entry; (entry = Field(b, thunk, 4)) != 0; thunk += 4) {
            import.functions.push_back(entry & 0x80000000u
                                           ? "#" + std::to_string(entry & 0xFFFF)
                                           : AsciiAt(b, FileOffset(file.sections, entry) + 2));
        }
        file.imports.push_back(std::move(import));
    }
}

// Reads one node, appends it and then recurses into its children, with its own end as their limit.
// Offsets are aligned relative to the start of the block, not of the node.
void ReadNode(const Bytes& block, std::size_t offset, std::size_t end, int depth,
              std::vector<VersionNode>& nodes) {
    VersionNode node{};
    node.offset = offset;
    node.depth = depth;
    node.length = static_cast<std::uint16_t>(Field(block, offset, 2));
    node.valueLength = static_cast<std::uint16_t>(Field(block, offset + 2, 2));
    node.type = static_cast<std::uint16_t>(Field(block, offset + 4, 2));
    // Six bytes are the three fixed fields. The lower bound also guarantees that the parent's loop
    // moves forward, since it steps by this length.
    if (node.length < 6 || offset + node.length > end) {
        throw std::runtime_error("version node at " + std::to_string(offset) +
                                 " runs past its parent");
    }
    std::size_t at = offset + 6;
    for (std::uint32_t unit; (unit = Field(block, at, 2)) != 0; at += 2) {
        node.key += unit < 0x80 ? static_cast<char>(unit) : '?';
    }
    // The value starts at the next multiple of 4 after the key's terminator. A key of three
    // characters at offset 6 has its terminator at 12, so the value is at AlignUp4(14) = 16.
    node.valueOffset = AlignUp4(at + 2);
    // Stored before the children are read, so a parent precedes its descendants in the list.
    nodes.push_back(node);

    const std::size_t nodeEnd = offset + node.length;
    std::size_t child = AlignUp4(node.valueOffset + node.valueLength);
    while (child < nodeEnd) {
        ReadNode(block, child, nodeEnd, depth + 1, nodes);
        // Siblings are padded to 4 bytes, but the padding is not part of the stored length, so it
        // is added here.
        child = AlignUp4(child + Field(block, child, 2));
    }
    // Both sides are aligned because the last child's padding may lie beyond the parent's length.
    // A node without children passes when its value reaches up to its end.
    if (child != AlignUp4(nodeEnd)) {
        throw std::runtime_error("children of version node \"" + node.key +
                                 "\" do not end with it");
    }
}

}  // namespace

Bytes ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::uint32_t Field(const Bytes& bytes, std::size_t offset, std::size_t size) {
    if (offset + size > bytes.size()) {
        throw std::out_of_range("field at " + std::to_string(offset) + " past the end");
    }
    std::uint32_t value = 0;
    // Goes from the last byte to the first, so the last one ends up highest: bytes 4D 5A give
    // 0x5A4D.
    for (std::size_t i = size; i > 0; --i) value = (value << 8) | bytes[offset + i - 1];
    return value;
}

PeFile ReadPeFile(Bytes bytes) {
    PeFile file;
    file.bytes = std::move(bytes);
    const Bytes& b = file.bytes;
    if (Field(b, 0, 2) != 0x5A4D) throw std::runtime_error("no MZ signature");
    const std::size_t pe = Field(b, 0x3C, 4);
    if (Field(b, pe, 4) != 0x00004550) throw std::runtime_error("no PE signature");
    file.coffHeader = pe + 4;
    file.optionalHeader = file.coffHeader + 20;
    // The directory count at 92 and the directories from 96 are PE32 positions; PE32+ has them 16
    // bytes further on.
    if (Field(b, file.optionalHeader, 2) != kPe32Magic) throw std::runtime_error("not PE32");
    file.checkSumOffset = file.optionalHeader + 64;

    const std::size_t sectionCount = Field(b, file.coffHeader + 2, 2);
    const std::size_t optionalSize = Field(b, file.coffHeader + 16, 2);
    // The section table follows the optional header, whose size is taken from the COFF header
    // because it varies with the number of directories.
    const std::size_t table = file.optionalHeader + optionalSize;
    for (std::size_t i = 0; i < sectionCount; ++i) {
        const std::size_t at = table + 40 * i;
        std::string name;
        // A name of eight characters fills its field and has no terminator, so the count ends the
        // loop as well as a zero.
        for (std::size_t c = 0; c < 8 && b.at(at + c) != 0; ++c)
            name += static_cast<char>(b[at + c]);
        file.sections.push_back({name, Field(b, at + 8, 4), Field(b, at + 12, 4),
                                 Field(b, at + 16, 4), Field(b, at + 20, 4)});
    }

    const std::size_t directoryCount = Field(b, file.optionalHeader + 92, 4);
    // A directory exists only if the count reaches past its index; otherwise these bytes would
    // belong to whatever follows the optional header. An address of zero means that the directory
    // is absent.
    if (directoryCount > kImportDirectory) {
        const std::uint32_t rva = Field(b, file.optionalHeader + 96 + 8 * kImportDirectory, 4);
        if (rva != 0) ReadImports(file, FileOffset(file.sections, rva));
    }
    if (directoryCount > kResourceDirectory) {
        const std::size_t entry = file.optionalHeader + 96 + 8 * kResourceDirectory;
        const std::uint32_t rva = Field(b, entry, 4);
        if (rva != 0) {
            const std::size_t root = FileOffset(file.sections, rva);
            ResourceWalker(file, root).Walk(root, 0, {}, {});
        }
    }
    return file;
}

std::uint32_t PeCheckSum(const Bytes& bytes, std::size_t checkSumOffset) {
    std::uint64_t sum = 0;
    for (std::size_t offset = 0; offset < bytes.size(); offset += 2) {
        // Skips the two words of the field. They are met at even offsets, so checkSumOffset has to
        // be even.
        if (offset == checkSumOffset || offset == checkSumOffset + 2) continue;
        std::uint32_t word = bytes[offset];
        // A file of odd length has its last byte counted as a word with a zero high byte.
        if (offset + 1 < bytes.size()) word |= static_cast<std::uint32_t>(bytes[offset + 1]) << 8;
        sum += word;
        // Adds the carry back in at once: 0xFFFF + 2 = 0x10001 becomes 0x0001 + 1 = 2.
        sum = (sum & 0xFFFF) + (sum >> 16);
    }
    sum = (sum & 0xFFFF) + (sum >> 16);
    // The length is added after the folding, so the result may exceed 16 bits.
    return static_cast<std::uint32_t>(sum + bytes.size());
}

std::vector<VersionNode> ReadVersionNodes(const Bytes& block) {
    std::vector<VersionNode> nodes;
    // The root is limited by the block's size but need not fill it; bytes after the root are not
    // examined.
    ReadNode(block, 0, block.size(), 0, nodes);
    return nodes;
}

}  // namespace executable_test
