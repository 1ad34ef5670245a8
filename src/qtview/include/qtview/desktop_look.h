#pragma once

#include <QPalette>
#include <QRect>

#include "form/layout.h"

class QFont;
class QPainter;

namespace pilotedit::qtview {

// The classic look the window is drawn for: the Fusion style, an explicit
// palette and an 8-point sans font, so a desktop theme cannot change the
// colours or the text metrics. Applies to the whole application; safe to
// call more than once. The portable build's copy of the font is added when
// the system has no font of that family.
void applyDesktopLook();
QFont dialogFont();
QPalette classicPalette();

// Width of the fixed dialog frame drawn around the client area: one pixel
// for each of the layout table's rings.
constexpr int kDialogFrameWidth = static_cast<int>(form::kFrameRings.size());

// Draws the table's raised dialog frame just inside `outer`. Each ring is
// one pixel wide at any scale, rounded to whole device pixels.
void paintDialogFrame(QPainter& painter, const QRect& outer);

} // namespace pilotedit::qtview
