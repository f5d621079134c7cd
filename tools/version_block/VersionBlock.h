// The version block (the RT_VERSION resource) from a readable description of its keys and
// values.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace version_block {

struct VersionInfo {
    std::array<std::uint16_t, 4> fileVersion{};  // major, minor, build, revision
    std::array<std::uint16_t, 4> productVersion{};
    std::uint32_t fileFlagsMask = 0;
    std::uint32_t fileFlags = 0;
    std::uint32_t fileOs = 0;
    std::uint32_t fileType = 0;
    std::uint32_t fileSubtype = 0;
    std::uint16_t language = 0;
    std::uint16_t codePage = 0;
    std::vector<std::pair<std::string, std::string>> strings;  // key, UTF-8 text, in order
};

// Reads the [Fixed], [Translation] and [Strings] sections of the description; every key of the
// first two must be there exactly once. Throws std::runtime_error naming the line at fault.
VersionInfo ParseVersionInfo(const std::string& text);

// The block as Windows reads it: VS_VERSION_INFO with the fixed part, then VarFileInfo with
// the translation, then StringFileInfo with one string table.
std::string BuildVersionBlock(const VersionInfo& info);

}  // namespace version_block
