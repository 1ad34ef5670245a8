#pragma once

#include <QPalette>
#include <QPointF>
#include <QRect>

#include "form/layout.h"

class QFont;
class QPainter;
class QWidget;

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

// Asks the desktop to leave the window out of the task bar and the pager
// while keeping it in the window switcher (Alt+Tab). Call before the window
// is first shown. Only X11 has a way to ask; elsewhere this does nothing.
void keepOffTaskbar(QWidget* window);

// Makes Qt's idea of where a top-level window is match the X server's.
// Qt 6.4 can keep a stale position after a window manager reparents the
// window, and it places popups and dialogs from that position. Call before
// placing something by the window. Does nothing off X11.
void syncWindowPosition(QWidget* window);

// Hands a drag of the window, pressed at pressGlobal (logical screen
// coordinates of the press), to the window manager or compositor. False
// when the platform cannot do it; the caller then moves the window itself.
bool startWindowDrag(QWidget* window, const QPointF& pressGlobal);

// Gives the keyboard focus back to the window after a dialog over it has
// closed. Wayland compositors do this themselves and refuse requests.
void returnFocusTo(QWidget* window);

// Moves the window to the centre of its screen's available area.
void centreOnScreen(QWidget* window);

} // namespace pilotedit::qtview
