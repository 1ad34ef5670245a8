#pragma once

#include <QPointF>

class QWidget;

// What the window asks of the window manager or compositor: where it is,
// where it goes, the task bar, a drag of it, the keyboard focus.
namespace pilotedit::qtview {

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
