#pragma once

#include <QString>
#include <QStringList>

namespace pilotedit {

namespace qtview {
class MainWindow;
}

namespace app {

// Names the program for Qt: its name and version (what --version prints)
// and the desktop file the window belongs to. Call before the application
// object is made.
void describeApplication();

// Answers --help and --version, and turns down a command line that names
// an unknown option or more than one file, all without a display: prints
// the answer and ends the process (status 0, or 1 for a refusal). Returns
// only when the window is to start. Qt's own options (-platform, -style and
// the like) are left to the application object.
void answerWithoutDisplay(int argc, char* argv[]);

// The FILE the running application's arguments name ("" for none), after
// the application object has taken out Qt's own options. Ends the process
// like answerWithoutDisplay on anything else.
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
