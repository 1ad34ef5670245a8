#pragma once

#include <string>

// What the program and its window module share: pilotedit reads the
// command line with no toolkit and opens the module, which holds Qt, only
// to show the window.
namespace pilotedit::app {

// The module's one entry: the arguments for Qt (the program's name, then
// Qt's own options as "-name" and value), and the save to open at start as
// the system spells its name, or null. Returns the exit status.
using WindowEntry = int (*)(int argc, char* argv[], const char* file);
constexpr const char* kWindowEntryName = "pilotedit_window_main";

// The one line for a window that has no desktop to show on; `why` says
// what was missing.
inline std::string noDesktopLine(const std::string& why)
{
    return "pilotedit: the window needs a desktop, and " + why
        + "; --show, --set and --restore work without one\n";
}

} // namespace pilotedit::app
