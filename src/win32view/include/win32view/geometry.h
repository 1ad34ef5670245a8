#pragma once

#include <array>
#include <optional>
#include <vector>

#include "form/layout.h"

namespace pilotedit::win32view {

// The window's geometry in pixels at a given dpi, from the layout table.
struct PixelBox
{
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    int right() const { return left + width; }
    int bottom() const { return top + height; }
    friend bool operator==(const PixelBox& a, const PixelBox& b)
    {
        return a.left == b.left && a.top == b.top && a.width == b.width && a.height == b.height;
    }
};

// A length drawn for 96 dpi, at another dpi (rounded to nearest).
int scaledPixels(int pixelsAt96, int dpi);

// Where ring `ring` of the frame (or of a button's edge) starts, counted
// from the outside: ring 0 starts at 0. Each ring is one pixel at 96 dpi
// and rounded to whole pixels, so at 1.5 the three rings take 2, 1 and 2.
int ringEdge(int ring, int dpi);

// The banner is drawn from the art at twice the size from 1.5 up.
bool usesLargeArt(int dpi);

// A control's box in the client area. The banner's size is its art's
// (given at 96 dpi), scaled.
PixelBox controlBox(form::ControlId id, int dpi, int bannerWidthAt96, int bannerHeightAt96);

// The order the controls are created in, which is Windows' tab order
// and the order a screen reader reads: the table's tab order with each
// caption moved to just before the field it names, so that the field
// takes its name from it.
std::array<form::ControlId, form::kControlCount> creationOrder();

// Where the table stacks one control in front of another, the one behind
// gives way. Windows' own controls paint all of their window, whatever
// is in front (they draw with their parent's clipping), so the window of
// one behind is its box less the strips that a control in front covers
// across the box's whole height or width.
PixelBox windowBox(form::ControlId id, int dpi, int bannerWidthAt96, int bannerHeightAt96);

// What controls in front cover of a control's window that windowBox
// could not take away (a corner), in the control's own coordinates: the
// banner, which the window draws, leaves these out.
std::vector<PixelBox> coveredParts(form::ControlId id, int dpi, int bannerWidthAt96,
                                   int bannerHeightAt96);

// The room a label's caption has: from the label's left side to the
// nearest control on its right that shares some of its rows, or to the
// client area's right side.
int captionRoom(form::ControlId id, int dpi, int bannerWidthAt96, int bannerHeightAt96);

// How wide the labels must be to show captions of the given widths whole
// (in pixels, by control; 0 for a control that has no caption to fit),
// with a margin of 45 twips after the text. A label keeps its window's
// width where its caption fits, else grows into its room (never under a
// control beside it). Nothing when a caption does not fit its room.
std::optional<std::array<int, form::kControlCount>>
fittedLabelWidths(const std::array<int, form::kControlCount>& captionWidths, int dpi,
                  int bannerWidthAt96, int bannerHeightAt96);

} // namespace pilotedit::win32view
