#pragma once

#include <cstdint>

namespace pilotedit::qtview {

// The program's art as pixels, taken out of its files when the program is
// built (art_pixels_tool.cpp): a start decodes no picture, and the banner
// is drawn straight from the program's own pages.

// The window icon from data/icons/pilotedit-32.png and pilotedit-64.png:
// unpremultiplied ARGB, row after row.
struct IconPixels
{
    int size;
    const std::uint32_t* argb;
};
extern const IconPixels kWindowIconPixels[2];

// The banner as most screens show it, from resources/banner.bmp: RGB with
// the top byte 0xff, as QImage::Format_RGB32 holds it, row after row. The
// art at twice the size, for screens of more device pixels, stays packed
// in the program's resources until such a screen asks for it.
struct BannerPixels
{
    int width;
    int height;
    const std::uint32_t* rgb;
};
extern const BannerPixels kBannerPixels;

} // namespace pilotedit::qtview
