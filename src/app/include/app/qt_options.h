#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cli/arguments.h"

// What the program knows of Qt before it loads it: the options Qt takes
// for itself, and whether Qt would find a desktop here.
namespace pilotedit::app {

// The options QGuiApplication and QApplication take out of the arguments
// themselves, and whether a value follows.
const std::vector<cli::ToolkitOption>& qtOptions();

// Why the window cannot start here, for noDesktopLine ("" when a desktop
// may be there), asked of the environment (DISPLAY, WAYLAND_DISPLAY,
// QT_QPA_PLATFORM) and of -platform among Qt's options as the command
// line gave them, so that it is answered before Qt would abort.
using Environment = std::function<std::optional<std::string>(const char* name)>;
std::string missingDesktop(const std::vector<std::string>& qtArguments,
                           const Environment& environment);

} // namespace pilotedit::app
