#pragma once

#include <QString>

namespace pilotedit::platform {

// Shows the critical-stop message box: title, text and one OK button.
// Does nothing without a running QApplication.
void showCriticalBox(const QString& title, const QString& text);

// Routes the fatal error report to the desktop: the message box titled
// "Error", then the end of the process.
void installDesktopErrorReport();

} // namespace pilotedit::platform
