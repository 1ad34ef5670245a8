#pragma once

#include <windows.h>

#include <string>

#include "form/layout.h"

namespace pilotedit::win32view {

// The classic colours the window is drawn in, whatever the system's
// colour scheme.
// A colour of the layout table; `otherwise` where the table leaves it unset.
constexpr COLORREF colourOf(const form::Colour& colour, COLORREF otherwise = 0)
{
    return colour.set ? RGB(colour.red, colour.green, colour.blue) : otherwise;
}

constexpr COLORREF kBlack = colourOf(form::kBlack);
constexpr COLORREF kWhite = colourOf(form::kWhite);
constexpr COLORREF kLightGrey = colourOf(form::kLightGrey);
constexpr COLORREF kDarkGrey = colourOf(form::kDarkGrey);

// The layout table's raised dialog frame just inside `outer`. Rings scale
// with dpi.
void paintDialogFrame(HDC dc, const RECT& outer, int dpi);

// A push button's classic face: the face colour, a raised edge (white and
// light grey over black and dark grey), sunken while pressed, the caption
// in black, and the focus rectangle when it has the focus.
void paintPushButton(const DRAWITEMSTRUCT& item, COLORREF face, int dpi);

// How far a text's letters reach when drawn in the font from x = 0, in
// pixels: found in a drawing of it, as Wine's metrics of its small
// bitmap-hinted faces run wider than what it draws. 0 when it cannot tell.
int drawnTextWidth(HDC reference, HFONT font, const std::wstring& text);

// Draws a bitmap into `target`, stretched smoothly where the sizes differ.
void paintArt(HDC dc, HBITMAP art, const RECT& target);

} // namespace pilotedit::win32view
