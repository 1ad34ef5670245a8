#pragma once

#include <QPalette>
#include <QRect>

class QFont;
class QPainter;
class QWidget;

namespace pilotedit::platform {

// The classic look the window is drawn for: the Fusion style, an explicit
// palette and an 8-point sans font, so a desktop theme cannot change the
// colours or the text metrics. Applies to the whole application; safe to
// call more than once. The portable build's copy of the font is added when
// the system has no font of that family.
void applyDesktopLook();
QFont dialogFont();
QPalette classicPalette();

// Width of the fixed dialog frame drawn around the client area.
constexpr int kDialogFrameWidth = 3;

// Draws the raised three-pixel dialog frame just inside `outer`.
void paintDialogFrame(QPainter& painter, const QRect& outer);

// Asks the desktop to leave the window out of the task bar and the pager.
// Call before the window is first shown. Only X11 has a way to ask; on
// other platforms this does nothing.
void keepOffTaskbar(QWidget* window);

// Moves the window to the centre of its screen's available area.
void centreOnScreen(QWidget* window);

} // namespace pilotedit::platform
