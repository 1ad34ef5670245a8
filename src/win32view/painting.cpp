/*
 * Draws the program's own look with GDI: flat fills, bevelled frames and buttons made of
 * two-colour rings, bitmap art copied or stretched into a box, and a text width measured from the
 * pixels actually drawn. Ring thickness comes from ringEdge at the given dpi, so every inset
 * scales with the display. Fonts, bitmaps, stretch mode and brush origin are put back after use,
 * but the text and background colours and the background mode that are set are left in place.
 */
#include "win32view/painting.h"

#include <cstdint>
#include <string>

#include "win32view/geometry.h"
#include "win32view/owned_handle.h"

namespace pilotedit::win32view {
namespace {

void fill(HDC dc, int left, int top, int right, int bottom, COLORREF colour)
{
    // An empty or inverted box draws nothing, which happens when the rings are thicker than a
    // small box.
    if (left >= right || top >= bottom)
        return;
    const RECT box{left, top, right, bottom};
    // The DC's background colour fills without a brush to make and free.
    SetBkColor(dc, colour);
    ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &box, nullptr, 0, nullptr);
}

// Swapping the two colours turns a raised bevel into a sunken one.
struct Ring
{
    COLORREF topLeft;
    COLORREF bottomRight;
};

// Rings from the outside in. The top-left colour owns the top-left
// corner, the bottom-right colour the other three.
template <std::size_t N>
void paintRings(HDC dc, const RECT& outer, const Ring (&rings)[N], int dpi)
{
    for (std::size_t k = 0; k < N; ++k) {
        // Ring k lies between insets ringEdge(k) and ringEdge(k+1) from the outer box.
        const int o = ringEdge(static_cast<int>(k), dpi);
        const int i = ringEdge(static_cast<int>(k) + 1, dpi);
        const RECT out{outer.left + o, outer.top + o, outer.right - o, outer.bottom - o};
        const RECT in{outer.left + i, outer.top + i, outer.right - i, outer.bottom - i};
        // The top strip stops at in.right and the left strip starts at in.top, so the top-right
        // and bottom-left corners are painted by the right and bottom strips in the bottom-right
        // colour.
        fill(dc, out.left, out.top, in.right, in.top, rings[k].topLeft);           // top
        fill(dc, out.left, in.top, in.left, in.bottom, rings[k].topLeft);          // left
        fill(dc, out.left, in.bottom, in.right, out.bottom, rings[k].bottomRight); // bottom
        fill(dc, in.right, out.top, out.right, out.bottom, rings[k].bottomRight);  // right
    }
}

} // namespace

void paintDialogFrame(HDC dc, const RECT& outer, int dpi)
{
    // The form's frame colours become GDI colours in a plain array, outermost first, so paintRings
    // can take N from its size.
    Ring rings[form::kFrameRings.size()] = {};
    for (std::size_t k = 0; k < form::kFrameRings.size(); ++k)
        rings[k] = {colourOf(form::kFrameRings[k].topLeft), colourOf(form::kFrameRings[k].bottomRight)};
    paintRings(dc, outer, rings, dpi);
}

void paintPushButton(const DRAWITEMSTRUCT& item, COLORREF face, int dpi)
{
    HDC dc = item.hDC;
    const RECT& box = item.rcItem;
    const bool pressed = (item.itemState & ODS_SELECTED) != 0;
    // The face is inset by two rings, just inside the two bevel rings painted over its border
    // next.
    const int edge = ringEdge(2, dpi);
    fill(dc, box.left + edge, box.top + edge, box.right - edge, box.bottom - edge, face);
    if (pressed) {
        // Pressed swaps each pair, so black and dark grey shade the top-left and the button looks
        // sunk.
        const Ring rings[] = {{kBlack, kWhite}, {kDarkGrey, kLightGrey}};
        paintRings(dc, box, rings, dpi);
    } else {
        const Ring rings[] = {{kWhite, kBlack}, {kLightGrey, kDarkGrey}};
        paintRings(dc, box, rings, dpi);
    }

    wchar_t caption[64] = {};
    // Captions longer than 63 characters are cut off, and length counts only what was copied.
    const int length = GetWindowTextW(item.hwndItem, caption, 64);
    RECT text = box;
    if (pressed)
        OffsetRect(&text, ringEdge(1, dpi), ringEdge(1, dpi));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, kBlack);
    DrawTextW(dc, caption, length, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);

    // Hidden until the keyboard is used, as Windows does for its own buttons.
    if ((item.itemState & ODS_FOCUS) != 0 && (item.itemState & ODS_NOFOCUSRECT) == 0) {
        const int inset = ringEdge(3, dpi);
        RECT focus{box.left + inset, box.top + inset, box.right - inset, box.bottom - inset};
        SetTextColor(dc, kBlack);
        // DrawFocusRect combines its dots with what is already there, so these colours decide how
        // they show against the face.
        SetBkColor(dc, face);
        DrawFocusRect(dc, &focus);
    }
}

// Renders the text white into a black top-down 32-bit bitmap and returns one past the rightmost
// lit column across all rows. It returns 0 for empty text or when no DC or bitmap can be made.
int drawnTextWidth(HDC reference, HFONT font, const std::wstring& text)
{
    if (text.empty())
        return 0;
    const OwnedMemoryDc dc(CreateCompatibleDC(reference));
    if (!dc)
        return 0;
    const HGDIOBJ oldFont = SelectObject(dc.get(), font);
    SIZE extent{};
    GetTextExtentPoint32W(dc.get(), text.c_str(), static_cast<int>(text.size()), &extent);
    // Room beyond the metrics' width for letters that reach further.
    const int width = extent.cx + 2 * extent.cy;
    const int height = extent.cy;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    const OwnedBitmap bitmap(CreateDIBSection(dc.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    int reach = 0;
    if (bitmap && bits != nullptr && width > 0 && height > 0) {
        const HGDIOBJ oldBitmap = SelectObject(dc.get(), bitmap.get());
        // White on the black the section starts with.
        SetTextColor(dc.get(), kWhite);
        SetBkMode(dc.get(), TRANSPARENT);
        TextOutW(dc.get(), 0, 0, text.c_str(), static_cast<int>(text.size()));
        // GDI may batch drawing, so it is flushed before the bits are read.
        GdiFlush();
        const auto* pixels = static_cast<const std::uint32_t*>(bits);
        for (int y = 0; y < height; ++y) {
            // Each row scans leftward only down to the best reach so far: after row 0 gives 50,
            // row 1 checks columns from width-1 down to 50.
            for (int x = width - 1; x >= reach; --x) {
                // Only the low three bytes, the colour channels, are tested.
                if ((pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] & 0xFFFFFFu) != 0) {
                    reach = x + 1;
                    break;
                }
            }
        }
        SelectObject(dc.get(), oldBitmap);
    }
    SelectObject(dc.get(), oldFont);
    return reach;
}

// Copies pixel for pixel when the box matches the bitmap's size, and otherwise stretches with
// halftone; a null bitmap paints nothing.
void paintArt(HDC dc, HBITMAP art, const RECT& target)
{
    if (art == nullptr)
        return;
    BITMAP info{};
    GetObjectW(art, sizeof info, &info);
    const OwnedMemoryDc source(CreateCompatibleDC(dc));
    HGDIOBJ old = SelectObject(source.get(), art);
    const int width = target.right - target.left;
    const int height = target.bottom - target.top;
    if (width == info.bmWidth && height == info.bmHeight) {
        BitBlt(dc, target.left, target.top, width, height, source.get(), 0, 0, SRCCOPY);
    } else {
        const int oldMode = SetStretchBltMode(dc, HALFTONE);
        POINT oldOrigin{};
        // Halftone stretching needs the brush origin set after the mode is chosen, and the old
        // origin is put back afterwards.
        SetBrushOrgEx(dc, 0, 0, &oldOrigin);
        StretchBlt(dc, target.left, target.top, width, height, source.get(), 0, 0, info.bmWidth,
                   info.bmHeight, SRCCOPY);
        SetBrushOrgEx(dc, oldOrigin.x, oldOrigin.y, nullptr);
        SetStretchBltMode(dc, oldMode);
    }
    SelectObject(source.get(), old);
}

} // namespace pilotedit::win32view
