#pragma once

#include "files/path.h"

namespace pilotedit {

namespace qtview {
class MainWindow;
}

namespace app {

// Names the program for Qt: its name and version and the desktop file the
// window belongs to. Call before the application object is made.
void describeApplication();

// Around the application object's construction: what Qt says while it
// connects to the display is held back; a display that cannot be opened
// ends the program with one line and status 1 instead of Qt's abort.
void holdDesktopStartMessages();
void releaseDesktopStartMessages();

// Opens the save named on the command line exactly as if it had been
// chosen in the open dialog. A name that is not a file is reported under
// the module "CommandLine", before anything is read. Returns true when the
// save is on screen; false when an error was reported.
bool openCommandLineFile(qtview::MainWindow& window, const files::Path& file);

} // namespace app
} // namespace pilotedit
