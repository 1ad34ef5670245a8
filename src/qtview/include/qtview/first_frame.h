#pragma once

#include <functional>

class QWidget;

namespace pilotedit::qtview {

// Runs the action once the window is on screen and has drawn its first
// frame: from the event loop, after the first paint of the window has gone
// to the display (at once, from the event loop, when it has already). A box
// the action opens then maps after the window, and the desktop gives it the
// keyboard above the window rather than the window taking it from the box.
void afterFirstFrame(QWidget* window, std::function<void()> action);

} // namespace pilotedit::qtview
