#include "win32view/geometry.h"

#include <algorithm>

namespace pilotedit::win32view {

using form::ControlId;
using form::ControlKind;

int scaledPixels(int pixelsAt96, int dpi)
{
    return form::twipsToPixels(pixelsAt96 * form::kTwipsPerPixel, dpi);
}

int ringEdge(int ring, int dpi)
{
    return form::twipsToPixels(ring * form::kTwipsPerPixel, dpi);
}

bool usesLargeArt(int dpi)
{
    return dpi * 2 >= 96 * 3;
}

PixelBox controlBox(ControlId id, int dpi, int bannerWidthAt96, int bannerHeightAt96)
{
    const form::TwipsBox& box = form::layoutOf(id).box;
    PixelBox pixels{form::twipsToPixels(box.left, dpi), form::twipsToPixels(box.top, dpi),
                    form::twipsToPixels(box.width, dpi), form::twipsToPixels(box.height, dpi)};
    if (form::layoutOf(id).kind == ControlKind::Image) {
        pixels.width = scaledPixels(bannerWidthAt96, dpi);
        pixels.height = scaledPixels(bannerHeightAt96, dpi);
    }
    return pixels;
}

namespace {

bool overlap(const PixelBox& a, const PixelBox& b)
{
    return a.left < b.right() && b.left < a.right() && a.top < b.bottom() && b.top < a.bottom();
}

} // namespace

std::array<ControlId, form::kControlCount> creationOrder()
{
    std::array<ControlId, form::kControlCount> order{};
    std::size_t next = 0;
    for (const form::ControlLayout& control : form::layoutTable()) {
        if (form::namesField(control))
            continue;
        // The first control of the pair brings the pair's caption.
        for (const form::ControlLayout& label : form::layoutTable()) {
            if (form::namesField(label) && label.labelledBy == control.id)
                order[next++] = label.id;
        }
        order[next++] = control.id;
    }
    return order;
}

PixelBox windowBox(ControlId id, int dpi, int bannerWidthAt96, int bannerHeightAt96)
{
    PixelBox own = controlBox(id, dpi, bannerWidthAt96, bannerHeightAt96);
    for (const form::ControlLayout& other : form::layoutTable()) {
        if (other.stackFromFront >= form::layoutOf(id).stackFromFront)
            continue;
        const PixelBox front = controlBox(other.id, dpi, bannerWidthAt96, bannerHeightAt96);
        if (!overlap(own, front))
            continue;
        int left = own.left;
        int top = own.top;
        int right = own.right();
        int bottom = own.bottom();
        if (front.top <= top && front.bottom() >= bottom) {
            if (front.left > left)
                right = std::min(right, front.left);
            else if (front.right() < right)
                left = std::max(left, front.right());
        } else if (front.left <= left && front.right() >= right) {
            if (front.top > top)
                bottom = std::min(bottom, front.top);
            else if (front.bottom() < bottom)
                top = std::max(top, front.bottom());
        }
        own = {left, top, right - left, bottom - top};
    }
    return own;
}

std::vector<PixelBox> coveredParts(ControlId id, int dpi, int bannerWidthAt96, int bannerHeightAt96)
{
    const PixelBox own = windowBox(id, dpi, bannerWidthAt96, bannerHeightAt96);
    std::vector<PixelBox> parts;
    for (const form::ControlLayout& other : form::layoutTable()) {
        if (other.stackFromFront >= form::layoutOf(id).stackFromFront)
            continue;
        const PixelBox box = controlBox(other.id, dpi, bannerWidthAt96, bannerHeightAt96);
        if (!overlap(own, box))
            continue;
        const int left = std::max(own.left, box.left);
        const int top = std::max(own.top, box.top);
        parts.push_back({left - own.left, top - own.top, std::min(own.right(), box.right()) - left,
                         std::min(own.bottom(), box.bottom()) - top});
    }
    return parts;
}

int captionRoom(ControlId id, int dpi, int bannerWidthAt96, int bannerHeightAt96)
{
    const PixelBox own = windowBox(id, dpi, bannerWidthAt96, bannerHeightAt96);
    int right = form::clientWidth(dpi);
    for (const form::ControlLayout& other : form::layoutTable()) {
        if (other.id == id)
            continue;
        const PixelBox box = controlBox(other.id, dpi, bannerWidthAt96, bannerHeightAt96);
        if (box.top < own.bottom() && own.top < box.bottom() && box.left > own.left)
            right = std::min(right, box.left);
    }
    return right - own.left;
}

std::optional<std::array<int, form::kControlCount>>
fittedLabelWidths(const std::array<int, form::kControlCount>& captionWidths, int dpi,
                  int bannerWidthAt96, int bannerHeightAt96)
{
    const int margin = form::twipsToPixels(45, dpi);
    std::array<int, form::kControlCount> widths{};
    for (const form::ControlLayout& row : form::layoutTable()) {
        const std::size_t at = static_cast<std::size_t>(row.id);
        if (row.kind != ControlKind::Label || captionWidths[at] <= 0)
            continue;
        const int own = windowBox(row.id, dpi, bannerWidthAt96, bannerHeightAt96).width;
        const int needed = captionWidths[at] + margin;
        if (needed <= own)
            widths[at] = own;
        else if (needed <= captionRoom(row.id, dpi, bannerWidthAt96, bannerHeightAt96))
            widths[at] = needed;
        else
            return std::nullopt;
    }
    return widths;
}

} // namespace pilotedit::win32view
