#pragma once

#include <cstdint>

namespace pilotedit::qtview {

// The window icon's pixels, taken out of data/icons/pilotedit-32.png and
// pilotedit-64.png when the program is built (icon_pixels_tool.cpp): a
// start then decodes no PNG, which would first make Qt scan its image
// plugins. Unpremultiplied ARGB, row after row.
struct IconPixels
{
    int size;
    const std::uint32_t* argb;
};
extern const IconPixels kWindowIconPixels[2];

} // namespace pilotedit::qtview
