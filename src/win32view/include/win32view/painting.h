#pragma once

#include <windows.h>

namespace pilotedit::win32view {

// The classic colours the window is drawn in, whatever the system's
// colour scheme.
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kLightGrey = RGB(192, 192, 192);
constexpr COLORREF kDarkGrey = RGB(128, 128, 128);

// The raised three-ring dialog frame just inside `outer`, as the Qt window
// draws it: a light grey ring lit from the top left with black below,
// white over dark grey, then a ring of button face. Rings scale with dpi.
void paintDialogFrame(HDC dc, const RECT& outer, int dpi);

// A push button's classic face: the face colour, a raised edge (white and
// light grey over black and dark grey), sunken while pressed, the caption
// in black, and the focus rectangle when it has the focus.
void paintPushButton(const DRAWITEMSTRUCT& item, COLORREF face, int dpi);

// Draws a bitmap into `target`, stretched smoothly where the sizes differ.
void paintArt(HDC dc, HBITMAP art, const RECT& target);

} // namespace pilotedit::win32view
