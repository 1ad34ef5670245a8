#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace pilotedit {

namespace qtview {
class MainWindow;
}

namespace app {

// Names the program for Qt: its name and version (what --version prints)
// and the desktop file the window belongs to. Call before the application
// object is made.
void describeApplication();

// Answers every mode but the window's (--help, --version, --show, --set,
// --restore and the usage errors) before Qt is touched, and turns the
// window down with one line where there is no desktop. Returns the exit
// status, or nothing when the window is to start.
std::optional<int> answerWithoutWindow(int argc, char* argv[]);

// Around the application object's construction: what Qt says while it
// connects to the display is held back; a display that cannot be opened
// ends the program with one line and status 1 instead of Qt's abort.
void holdDesktopStartMessages();
void releaseDesktopStartMessages();

// The FILE the running application's arguments name ("" for none), after
// the application object has taken out Qt's own options. Ends the process
// with a usage error (2) on anything else.
QString fileArgument(const QStringList& arguments);

// Opens the save named on the command line exactly as if it had been
// chosen in the open dialog. A name that is not a file is reported under
// the module "CommandLine", before anything is read. Returns true when the
// save is on screen; false when an error was reported. Given the program's
// arguments, the name is taken as the shell passed it, so a name that is
// not valid text still opens.
bool openCommandLineFile(qtview::MainWindow& window, const QString& file, int argc = 0,
                         char* argv[] = nullptr);

} // namespace app
} // namespace pilotedit
