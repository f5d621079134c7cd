// version_probe: asks Windows about an executable the way Explorer does, through the version
// API and the icon API, and checks what comes back against what StartZelmor.exe must show.
// Prints one line a check ("ok ..." or "FAIL ...") and exits 0 when every check passed, 1 when
// one failed, 64 on wrong usage.
//
//   version_probe <path of StartZelmor.exe>
#include <windows.h>
#include <shellapi.h>
#include <winver.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "runtime/win32/Handles.h"

namespace {

using runtime::win32::IconHandle;
using runtime::win32::UniqueHandle;

// Null is what LoadLibraryExW returns on failure, so it serves as the empty value; FreeLibrary
// undoes a successful load.
struct ModuleTraits {
    static HMODULE Invalid() { return nullptr; }
    static void Close(HMODULE module) { FreeLibrary(module); }
};
// Releases the two bitmaps that GetIconInfo creates, which belong to the caller.
struct GdiObjectTraits {
    static HGDIOBJ Invalid() { return nullptr; }
    static void Close(HGDIOBJ object) { DeleteObject(object); }
};
using ModuleHandle = UniqueHandle<HMODULE, ModuleTraits>;
using GdiObjectHandle = UniqueHandle<HGDIOBJ, GdiObjectTraits>;

// Raised by Check and read at the end of wmain, where anything but zero becomes exit code 1.
int failures = 0;

// A failure is counted and the run goes on, so a caller whose next step depends on the result must
// test it again and return. The value in `got` is printed on failure alone, in decimal and hex: 40
// appears as "got 40, 0x28".
void Check(bool passed, const char* what, unsigned long got = 0) {
    if (passed) {
        std::printf("ok   %s\n", what);
    } else {
        std::printf("FAIL %s (got %lu, 0x%lX)\n", what, got, got);
        ++failures;
    }
}

// The text under `subBlock`, or nothing when the version API finds none.
bool QueryText(const std::vector<BYTE>& block, const std::wstring& subBlock, std::wstring& text) {
    void* value = nullptr;
    UINT length = 0;
    // On failure `text` stays as the caller passed it. On success `value` points into `block`,
    // which is why the text is copied out below.
    if (!VerQueryValueW(block.data(), subBlock.c_str(), &value, &length) || value == nullptr) {
        return false;
    }
    // The length is the node's stored value length, which resource compilers write in
    // characters or, as ours does, in bytes; the text ends at its NUL either way.
    const auto* characters = static_cast<const wchar_t*>(value);
    // For "1.00" the length may be 5 characters or 10 bytes; the NUL after the fourth character
    // ends the count at 4 in both cases. A length of 0 gives an empty text and still returns true.
    text.assign(characters, wcsnlen(characters, length));
    return true;
}

// Without a version block that can be read there is nothing to query, so the first two failures
// end this function. Later ones are counted, and the remaining queries still run.
void CheckVersion(const wchar_t* path) {
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(path, &ignored);
    Check(size > 0, "GetFileVersionInfoSizeW finds a version block", GetLastError());
    if (size == 0) return;
    std::vector<BYTE> block(size);
    const BOOL read = GetFileVersionInfoW(path, 0, size, block.data());
    Check(read != FALSE, "GetFileVersionInfoW reads it", GetLastError());
    if (!read) return;

    void* value = nullptr;
    UINT length = 0;
    // The root block holds the fixed structure. Its length is compared before the cast below, so
    // that no field is read from a block of another size.
    const bool fixed =
        VerQueryValueW(block.data(), L"\\", &value, &length) && length == sizeof(VS_FIXEDFILEINFO);
    Check(fixed, "the fixed part is there", length);
    if (fixed) {
        const auto* info = static_cast<const VS_FIXEDFILEINFO*>(value);
        Check(info->dwSignature == 0xFEEF04BD, "signature", info->dwSignature);
        // The high word of each half comes first: 0x00010000 is 1.0, and the zero in the lower
        // half adds .0.0.
        Check(info->dwFileVersionMS == 0x00010000 && info->dwFileVersionLS == 0,
              "file version 1.0.0.0", info->dwFileVersionMS);
        Check(info->dwProductVersionMS == 0x00010000 && info->dwProductVersionLS == 0,
              "product version 1.0.0.0", info->dwProductVersionMS);
        Check(info->dwFileOS == VOS__WINDOWS32, "operating system 32-bit Windows", info->dwFileOS);
        Check(info->dwFileType == VFT_APP, "file type application", info->dwFileType);
        Check(info->dwFileFlags == 0, "no flags", info->dwFileFlags);
    }

    // A translation is a pair of 16-bit words, language then code page, so 4 bytes mean exactly
    // one pair; two would take 8.
    const bool translation =
        VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", &value, &length) && length == 4;
    Check(translation, "one translation", length);
    if (translation) {
        const auto* pair = static_cast<const WORD*>(value);
        Check(pair[0] == 0x0407, "translation language 0x0407", pair[0]);
        // 1200 is 0x04B0, so together with the language it forms the 040704B0 in the string paths
        // below.
        Check(pair[1] == 1200, "translation code page 1200", pair[1]);
    }

    struct Text {
        const wchar_t* key;
        const wchar_t* expected;
    };
    const Text texts[] = {
        {L"CompanyName", L"Halvenrud"},    {L"ProductName", L"StartZelmor"},
        {L"FileVersion", L"1.00"},         {L"ProductVersion", L"1.00"},
        {L"InternalName", L"StartZelmor"}, {L"OriginalFilename", L"StartZelmor.exe"},
    };
    for (const Text& t : texts) {
        std::wstring text;
        const bool found =
            QueryText(block, std::wstring(L"\\StringFileInfo\\040704B0\\") + t.key, text);
        const std::string what = "text " + std::string(t.key, t.key + wcslen(t.key));
        // On a mismatch the number shown is the length of the text found, or 0 when there was
        // none.
        Check(found && text == t.expected, what.c_str(), found ? text.size() : 0);
    }

    // These pass when the query fails or when it finds an empty text. The last two make sure that
    // the strings exist under no second language or code page tried here.
    const wchar_t* const absent[] = {
        L"\\StringFileInfo\\040704B0\\LegalCopyright",
        L"\\StringFileInfo\\040704B0\\FileDescription",
        L"\\StringFileInfo\\040704B0\\Comments",
        L"\\StringFileInfo\\040904B0\\CompanyName",  // another language
        L"\\StringFileInfo\\040704E4\\CompanyName",  // another code page
    };
    for (const wchar_t* subBlock : absent) {
        std::wstring text;
        const std::wstring key(subBlock);
        const std::string what = "nothing under " + std::string(key.begin(), key.end());
        Check(!QueryText(block, subBlock, text) || text.empty(), what.c_str(), text.size());
    }
}

BOOL CALLBACK CollectName(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR names) {
    // The last parameter carries the address of the caller's vector, passed through
    // EnumResourceNamesW unchanged.
    auto* list = reinterpret_cast<std::vector<ULONG_PTR>*>(names);
    // A named resource counts too, with an ID that is no icon's: 0.
    list->push_back(IS_INTRESOURCE(name) ? reinterpret_cast<ULONG_PTR>(name) : 0);
    // TRUE keeps the enumeration going, so that surplus resources are collected and make the
    // comparison fail.
    return TRUE;
}

// Asks the shell first, then follows the resources by hand from group to image to finished icon. A
// stage that fails ends the function where the next one would need its result.
void CheckIcon(const wchar_t* path) {
    // Index -1 with no arrays asks for the number of icons and extracts nothing.
    const UINT count = ExtractIconExW(path, -1, nullptr, nullptr, 0);
    Check(count == 1, "ExtractIconExW counts one icon", count);
    HICON large = nullptr;
    ExtractIconExW(path, 0, &large, nullptr, 1);
    IconHandle shellIcon(large);
    Check(static_cast<bool>(shellIcon), "ExtractIconExW extracts it");

    // Mapped as data, the executable's code is not run. The group and image pointers below point
    // into this mapping, so `module` has to outlive their use.
    ModuleHandle module(LoadLibraryExW(path, nullptr, LOAD_LIBRARY_AS_DATAFILE));
    Check(static_cast<bool>(module), "the executable loads as a data file", GetLastError());
    if (!module) return;

    std::vector<ULONG_PTR> groups, images;
    // Type 14 is an icon group, the directory of an icon's images; type 3 below is a single image.
    EnumResourceNamesW(module.get(), MAKEINTRESOURCEW(14), CollectName,
                       reinterpret_cast<LONG_PTR>(&groups));
    EnumResourceNamesW(module.get(), MAKEINTRESOURCEW(3), CollectName,
                       reinterpret_cast<LONG_PTR>(&images));
    // Comparing whole lists checks number and ID at once: a second group, or a named one recorded
    // as 0, fails.
    Check(groups == std::vector<ULONG_PTR>{1}, "one icon group, ID 1", groups.size());
    Check(images == std::vector<ULONG_PTR>{30001}, "one icon image, ID 30001", images.size());

    HRSRC groupResource = FindResourceW(module.get(), MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(14));
    Check(groupResource != nullptr, "the group is found", GetLastError());
    if (!groupResource) return;
    auto* group = static_cast<BYTE*>(LockResource(LoadResource(module.get(), groupResource)));
    const DWORD groupSize = SizeofResource(module.get(), groupResource);
    // A 6-byte header and one 14-byte entry make 20. The return below keeps the indexes up to 13
    // within the resource.
    Check(group != nullptr && groupSize == 20, "the group is 20 bytes", groupSize);
    if (!group || groupSize != 20) return;
    // The entry that Windows picks an image by: width, height, colours, planes, bits.
    Check(group[6] == 32 && group[7] == 32, "group entry 32 by 32", group[6]);
    Check(group[8] == 16, "group entry in 16 colours", group[8]);
    // The bit count is a 16-bit number with its low byte first: bytes 4 and 0 give 4.
    Check((group[12] | group[13] << 8) == 4, "group entry 4 bits a pixel", group[12]);

    // Lets Windows choose from the directory, as it does for a real icon; the ID it returns is
    // used to fetch the image.
    const int id = LookupIconIdFromDirectoryEx(group, TRUE, 0, 0, LR_DEFAULTCOLOR);
    Check(id == 30001, "the group leads to image 30001", static_cast<unsigned long>(id));
    HRSRC imageResource = FindResourceW(module.get(), MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(3));
    Check(imageResource != nullptr, "the image is found", GetLastError());
    if (!imageResource) return;
    auto* image = static_cast<BYTE*>(LockResource(LoadResource(module.get(), imageResource)));
    const DWORD imageSize = SizeofResource(module.get(), imageResource);
    // 40 bytes of header, 64 of palette (16 colours of 4 bytes), 512 of pixels (32 by 32 at 4
    // bits) and 128 of mask (32 by 32 at 1 bit) make 744.
    Check(image != nullptr && imageSize == 744, "the image is 744 bytes", imageSize);
    if (!image || imageSize != 744) return;
    const auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(image);
    // An icon's header counts the colour rows and the mask rows together, so 32 rows are stored as
    // a height of 64.
    Check(header->biWidth == 32 && header->biHeight == 64, "image 32 by 32 with its mask",
          static_cast<unsigned long>(header->biHeight));
    Check(header->biBitCount == 4, "image in 16 colours", header->biBitCount);

    IconHandle icon(
        CreateIconFromResourceEx(image, imageSize, TRUE, 0x00030000, 0, 0, LR_DEFAULTCOLOR));
    Check(static_cast<bool>(icon), "CreateIconFromResourceEx makes an icon of it", GetLastError());
    if (!icon) return;
    ICONINFO info{};
    const BOOL got = GetIconInfo(icon.get(), &info);
    // Both bitmaps are taken over before the result is checked, so they are released on every
    // path; if the call fails, they are null from the initialisation of `info`.
    GdiObjectHandle color(info.hbmColor);
    GdiObjectHandle mask(info.hbmMask);
    Check(got && info.fIcon, "GetIconInfo describes an icon", GetLastError());
    BITMAP bitmap{};
    // With no colour bitmap GetObjectW is skipped, and the zeroed `bitmap` makes the report show a
    // width of 0.
    const bool described =
        color && GetObjectW(color.get(), sizeof bitmap, &bitmap) == sizeof bitmap;
    Check(described && bitmap.bmWidth == 32 && bitmap.bmHeight == 32,
          "its colour bitmap is 32 by 32", static_cast<unsigned long>(bitmap.bmWidth));
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: version_probe <path of StartZelmor.exe>\n");
        return 64;
    }
    // The two checks are independent: the icon is examined even when the version block is missing.
    CheckVersion(argv[1]);
    CheckIcon(argv[1]);
    std::printf("%d check(s) failed\n", failures);
    return failures == 0 ? 0 : 1;
}
