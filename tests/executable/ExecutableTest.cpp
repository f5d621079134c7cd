// The built StartZelmor.exe read as a file: its header facts, its checksum, the list of its
// resources, the icon resources and the version block field by field, and no trace of the
// machine that built it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <tuple>

#include "PeFile.h"

namespace executable_test {
namespace {

// Parses the built program once, on first use, and compares its bytes with literal values and with
// the files it was built from. The parsed result is constant and shared, so a test that changes a
// byte works on a copy. Resource checks go through FindResource, and fixed layouts are tables of
// offsets that ExpectFields reads from a base. The tests need no order among themselves, but the
// sizes, offsets and IDs in their tables depend on each other and have to change together.
const PeFile& Executable() {
    static const PeFile file = ReadPeFile(ReadFileBytes(STARTZELMOR_EXE));
    return file;
}

// Numeric types and names are written with a number sign, so "#16" is the version resource. The
// language is not compared: the first match wins. The pointer leads into the shared PeFile and
// stays valid; it is null when nothing matches, so callers check it first.
const Resource* FindResource(const std::string& type, const std::string& name) {
    for (const Resource& resource : Executable().resources) {
        if (resource.type == type && resource.name == name) return &resource;
    }
    return nullptr;
}

// Without a version resource this is an empty block, so a test's size assertion fails instead of a
// null pointer being followed.
const Bytes& VersionBlock() {
    static const Bytes none;
    const Resource* version = FindResource("#16", "#1");
    return version ? version->data : none;
}

// A field of the file: where it lies, how wide it is and what it must hold.
struct FieldCase {
    const char* name;
    std::size_t offset;
    std::size_t size;
    std::uint32_t expected;
};

// Offsets count from `base`, not from the start of the file. A mismatch does not stop the loop, so
// one run names each wrong field.
void ExpectFields(const Bytes& bytes, std::size_t base, const std::vector<FieldCase>& fields) {
    for (const FieldCase& field : fields) {
        EXPECT_EQ(Field(bytes, base + field.offset, field.size), field.expected) << field.name;
    }
}

TEST(Executable, HeaderFacts) {
    const PeFile& file = Executable();
    // Machine is the first field at this base, so coffHeader points past the four-byte PE
    // signature.
    ExpectFields(file.bytes, file.coffHeader,
                 {
                     {"Machine (i386)", 0, 2, 0x014C},
                     {"TimeDateStamp", 4, 4, 0},
                 });
    ExpectFields(file.bytes, file.optionalHeader,
                 {
                     {"Magic (PE32)", 0, 2, 0x010B},
                     {"MajorOperatingSystemVersion", 40, 2, 4},
                     {"MinorOperatingSystemVersion", 42, 2, 0},
                     {"MajorImageVersion", 44, 2, 1},
                     {"MinorImageVersion", 46, 2, 0},
                     {"MajorSubsystemVersion", 48, 2, 4},
                     {"MinorSubsystemVersion", 50, 2, 0},
                     {"Subsystem (Windows GUI)", 68, 2, 2},
                 });
    // Characteristics fills the last two bytes of the 20-byte COFF header. It is a set of flags,
    // so single bits are tested and the others are left free.
    const std::uint32_t characteristics = Field(file.bytes, file.coffHeader + 18, 2);
    EXPECT_TRUE(characteristics & 0x0002) << "not marked as an executable image";
    EXPECT_TRUE(characteristics & 0x0100) << "not marked for a 32-bit machine";
    EXPECT_FALSE(characteristics & 0x2000) << "marked as a DLL";
}

// The file a publisher copies onto the disc: no link that Windows could not follow, and no
// second file of the program's name beside it for an archive or an image to pick up.
TEST(Executable, IsOneRegularFileNamedStartZelmorExe) {
    namespace fs = std::filesystem;
    const fs::path exe = STARTZELMOR_EXE;
    EXPECT_EQ(exe.filename(), "StartZelmor.exe");
    // symlink_status looks at the link itself; plain status would follow a link to a regular file
    // and pass.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(exe))) << "not a regular file";
    std::vector<std::string> beside;
    for (const fs::directory_entry& entry : fs::directory_iterator(exe.parent_path())) {
        const std::string name = entry.path().filename().string();
        // rfind with position 0 matches only at the start: "StartZelmor.map" would be listed,
        // "OldStartZelmor.exe" would not.
        if (name != "StartZelmor.exe" && name.rfind("StartZelmor", 0) == 0) beside.push_back(name);
    }
    EXPECT_EQ(beside, std::vector<std::string>{});
}

// The program waits two seconds and starts a reader: it needs no more than this.
TEST(Executable, FitsItsSize) {
    const PeFile& file = Executable();
    const auto resources =
        std::find_if(file.sections.begin(), file.sections.end(),
                     [](const Section& section) { return section.name == ".rsrc"; });
    ASSERT_NE(resources, file.sections.end());
    EXPECT_LE(file.bytes.size(), 950000u);
    // The second limit keeps smaller pictures from hiding grown code: a file of 900000 bytes with
    // 500000 of resources passes the first limit but leaves 400000 outside and fails here.
    EXPECT_LE(file.bytes.size() - resources->rawSize, 330000u)
        << "bytes outside the resources: code, data, imports";
}

std::string Lower(std::string text) {
    // tolower is undefined for negative values, which a plain char may hold, hence the cast to
    // unsigned char first.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Only libraries that every Windows has; no C++ runtime DLL that the disc would have to carry.
TEST(Executable, ImportsOnlySystemLibraries) {
    std::vector<std::string> libraries;
    for (const Import& import : Executable().imports) libraries.push_back(Lower(import.library));
    // Sorted, so the order of the import table does not matter; a library that is missing, added
    // or listed twice still fails.
    std::sort(libraries.begin(), libraries.end());
    EXPECT_EQ(libraries,
              (std::vector<std::string>{"gdi32.dll", "kernel32.dll", "msvcrt.dll", "user32.dll"}));
}

// Says that it reports a drive without its disc itself, so Windows shows no box of its own
// before the program's report.
TEST(Executable, TakesOverCriticalErrors) {
    const auto& imports = Executable().imports;
    const auto kernel = std::find_if(imports.begin(), imports.end(), [](const Import& import) {
        return Lower(import.library) == "kernel32.dll";
    });
    ASSERT_NE(kernel, imports.end());
    EXPECT_NE(std::find(kernel->functions.begin(), kernel->functions.end(), "SetErrorMode"),
              kernel->functions.end());
}

TEST(Executable, CheckSumMatchesTheFile) {
    const PeFile& file = Executable();
    const std::uint32_t stored = Field(file.bytes, file.checkSumOffset, 4);
    // A stored 0 means that no checksum was filled in.
    EXPECT_NE(stored, 0u);
    // The sum needs the field's offset because the PE checksum leaves its own four bytes out.
    EXPECT_EQ(stored, PeCheckSum(file.bytes, file.checkSumOffset));
}

TEST(Executable, CheckSumNoticesAChangedByte) {
    PeFile file = Executable();
    const std::uint32_t stored = Field(file.bytes, file.checkSumOffset, 4);
    // Flipping one bit is sure to change the byte, whatever it held. The middle of the file lies
    // far from the checksum field, where a change would not count.
    file.bytes[file.bytes.size() / 2] ^= 0x01;
    EXPECT_NE(stored, PeCheckSum(file.bytes, file.checkSumOffset));
}

TEST(Executable, ResourcesAreExactlyIconGroupVersionAndStoredDescription) {
    std::vector<std::tuple<std::string, std::string, int, std::size_t>> found;
    for (const Resource& resource : Executable().resources) {
        const std::size_t size = resource.type == "#10" ? 0 : resource.data.size();
        found.emplace_back(resource.type, resource.name, resource.language, size);
    }
    // Types sort as text, so "#3" comes after "#16"; the expected list has to keep that order.
    std::sort(found.begin(), found.end());
    const std::vector<std::tuple<std::string, std::string, int, std::size_t>> expected = {
        {"#10", "FORM1", 0x0409, 0},  // the stored description; its size is its own business
        {"#14", "#1", 0, 20},
        {"#16", "#1", 0x0407, 548},
        {"#3", "#30001", 0, 744},
    };
    EXPECT_EQ(found, expected);
}

TEST(Executable, StoredDescriptionIsTheOneTheBuildPacked) {
    const Resource* form = FindResource("#10", "FORM1");
    ASSERT_NE(form, nullptr);
    // Compares the whole content, and with it the size that the resource list leaves out.
    EXPECT_EQ(form->data, ReadFileBytes(FORM1_BIN_PATH));
}

TEST(Executable, IconImageIsTheWindowIconsImage) {
    const Resource* image = FindResource("#3", "#30001");
    ASSERT_NE(image, nullptr);
    const Bytes icon = ReadFileBytes(WINDOW_ICON_PATH);
    ASSERT_EQ(icon.size(), 766u);
    // An icon file starts with a 6-byte header and one 16-byte entry for its single image. The
    // resource holds what follows these 22 bytes: 766 - 22 = 744.
    EXPECT_EQ(image->data, Bytes(icon.begin() + 22, icon.end()));
    // The height is twice 32 because the mask is stored with the colours. At 4 bits a pixel the
    // colours take 32 * 32 / 2 = 512 bytes and the mask 32 * 4 = 128, together 640; with the
    // 40-byte header and 16 colours of 4 bytes that makes 744.
    ExpectFields(image->data, 0,
                 {
                     {"header size", 0, 4, 40},
                     {"width", 4, 4, 32},
                     {"height, colour and mask", 8, 4, 64},
                     {"planes", 12, 2, 1},
                     {"bits per pixel", 14, 2, 4},
                     {"compression", 16, 4, 0},
                     {"size of the bitmaps", 20, 4, 640},
                 });
}

TEST(Executable, IconGroupNamesTheImage) {
    const Resource* group = FindResource("#14", "#1");
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->data.size(), 20u);
    // A 6-byte header and one 14-byte entry make the 20 bytes. The entry ends in a two-byte
    // resource ID, where an icon file has a four-byte offset; size and ID must agree with resource
    // "#30001".
    ExpectFields(group->data, 0,
                 {
                     {"reserved", 0, 2, 0},
                     {"resource kind (icon)", 2, 2, 1},
                     {"number of images", 4, 2, 1},
                     {"width", 6, 1, 32},
                     {"height", 7, 1, 32},
                     {"colour count", 8, 1, 16},
                     {"reserved byte", 9, 1, 0},
                     {"colour planes", 10, 2, 1},
                     {"bits per pixel", 12, 2, 4},
                     {"size of the image", 14, 4, 744},
                     {"ID of the image", 18, 2, 30001},
                 });
}

TEST(Executable, VersionFixedPart) {
    const Bytes& block = VersionBlock();
    ASSERT_EQ(block.size(), 548u);
    EXPECT_EQ(Field(block, 2, 2), 52u) << "value length of VS_VERSION_INFO";
    // The fixed part starts at 40: three two-byte fields and the key of 15 characters with its NUL
    // take 6 + 32 = 38 bytes, padded to a multiple of four. Its 52 bytes end at 92, where the
    // first child node begins.
    ExpectFields(block, 40,
                 {
                     {"signature", 0, 4, 0xFEEF04BD},
                     {"structure version", 4, 4, 0x00010000},
                     {"file version high", 8, 4, 0x00010000},
                     {"file version low", 12, 4, 0},
                     {"product version high", 16, 4, 0x00010000},
                     {"product version low", 20, 4, 0},
                     {"flags mask", 24, 4, 0},
                     {"flags", 28, 4, 0},
                     {"operating system", 32, 4, 0x00000004},
                     {"file type", 36, 4, 1},
                     {"file subtype", 40, 4, 0},
                     {"date high", 44, 4, 0},
                     {"date low", 48, 4, 0},
                 });
}

// Offsets count from the start of the version block, and both lengths are in bytes, for texts too.
struct NodeCase {
    std::size_t offset;
    int depth;
    const char* key;
    std::uint16_t type;
    std::uint16_t valueLength;
    std::uint16_t length;
    std::u16string text;  // for the text nodes
};

// A text's value length includes its NUL: "Halvenrud" takes (9 + 1) * 2 = 20. CompanyName's header
// and key need 30 bytes, padded to 32, so the node is 52 long and the next starts at 220 + 52 =
// 272. A longer text therefore moves the nodes after it and lengthens its parents.
const NodeCase kNodes[] = {
    {0, 0, "VS_VERSION_INFO", 0, 52, 548, u""},
    {92, 1, "VarFileInfo", 0, 0, 68, u""},
    {124, 2, "Translation", 0, 4, 36, u""},
    {160, 1, "StringFileInfo", 1, 0, 388, u""},
    {196, 2, "040704B0", 1, 0, 352, u""},
    {220, 3, "CompanyName", 1, 20, 52, u"Halvenrud"},
    {272, 3, "ProductName", 1, 24, 56, u"StartZelmor"},
    {328, 3, "FileVersion", 1, 10, 44, u"1.00"},
    {372, 3, "ProductVersion", 1, 10, 48, u"1.00"},
    {420, 3, "InternalName", 1, 24, 56, u"StartZelmor"},
    {476, 3, "OriginalFilename", 1, 32, 72, u"StartZelmor.exe"},
};

TEST(Executable, VersionNodesInFileOrder) {
    const Bytes& block = VersionBlock();
    ASSERT_EQ(block.size(), 548u);
    const std::vector<VersionNode> nodes = ReadVersionNodes(block);
    // Stops here on a different count, since the loop indexes kNodes by the nodes found.
    ASSERT_EQ(nodes.size(), std::size(kNodes));
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const NodeCase& expected = kNodes[i];
        const VersionNode& node = nodes[i];
        SCOPED_TRACE(expected.key);
        EXPECT_EQ(node.offset, expected.offset);
        EXPECT_EQ(node.depth, expected.depth);
        EXPECT_EQ(node.key, expected.key);
        EXPECT_EQ(node.type, expected.type);
        EXPECT_EQ(node.valueLength, expected.valueLength);
        EXPECT_EQ(node.length, expected.length);
        if (!expected.text.empty()) {
            std::u16string text;
            for (std::size_t at = node.valueOffset; at < node.valueOffset + node.valueLength;
                 at += 2) {
                text += static_cast<char16_t>(Field(block, at, 2));
            }
            // The value is read with its terminating NUL, so the expected text gets one as well.
            EXPECT_EQ(text, expected.text + u'\0');
        }
    }
}

TEST(Executable, TranslationIsGermanInUtf16) {
    const std::vector<VersionNode> nodes = ReadVersionNodes(VersionBlock());
    ASSERT_GT(nodes.size(), 2u);
    // Node 2 is Translation, as in kNodes. Its value is the language followed by the code page;
    // 1200 is 0x04B0, so the pair matches the key "040704B0" of the string table.
    EXPECT_EQ(Field(VersionBlock(), nodes[2].valueOffset, 2), 0x0407u);
    EXPECT_EQ(Field(VersionBlock(), nodes[2].valueOffset + 2, 2), 1200u);
}

TEST(Executable, VersionTextsEndingShortOfFourBytesCarryTwoZeroBytes) {
    const Bytes& block = VersionBlock();
    for (const std::size_t node : {328u, 372u}) {  // FileVersion, ProductVersion
        SCOPED_TRACE(node);
        // A node's first two bytes are its length. For FileVersion the end is 328 + 44 = 372: the
        // last character lies at 366, the NUL at 368 and the padding at 370.
        const std::size_t end = node + Field(block, node, 2);
        EXPECT_EQ(Field(block, end - 4, 2), 0u) << "the text's NUL";
        EXPECT_EQ(Field(block, end - 2, 2), 0u) << "the padding";
        EXPECT_NE(Field(block, end - 6, 2), 0u) << "the text's last character";
    }
}

// Looks for the text both as single bytes and as UTF-16 with the low byte first, the form of wide
// strings in a Windows program. Bytes must match exactly, so case and the kind of slash count.
bool Holds(const Bytes& bytes, const std::string& text) {
    std::string wide;
    for (char c : text) wide += {c, '\0'};
    for (const std::string& needle : {text, wide}) {
        if (std::search(bytes.begin(), bytes.end(), needle.begin(), needle.end()) != bytes.end())
            return true;
    }
    return false;
}

TEST(Executable, HoldsNoPathOfTheBuildMachine) {
    const Bytes& bytes = Executable().bytes;
    // SOURCE_DIR and BINARY_DIR are set by the build, so its own directories are searched for
    // wherever they lie, beside the fixed ones.
    for (const std::string path : {"/work/", SOURCE_DIR, BINARY_DIR, "/usr/", "/tmp/", "/root/"}) {
        EXPECT_FALSE(Holds(bytes, path)) << path;
    }
}

}  // namespace
}  // namespace executable_test
