// Splits the window icon file into the two resources that make it the executable's icon: the
// image as an RT_ICON resource and the directory that names it as an RT_GROUP_ICON resource.
#pragma once

#include <cstdint>
#include <string>

namespace icon_resources {

// The ID under which the group names the image.
constexpr std::uint16_t kImageId = 30001;

struct IconResources {
    std::string image;  // the image bytes, exactly as the icon file holds them
    std::string group;  // the 20-byte group directory with its one entry
};

// Refuses (std::runtime_error, saying what is wrong) anything but an icon file with one
// 32 by 32 image in 16 colours, 4 bits a pixel, with its mask: 766 bytes in all.
IconResources SplitIconFile(const std::string& file);

}  // namespace icon_resources
