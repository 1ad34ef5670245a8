#pragma once

#include <QString>

#include "errors/fatal_report.h"

namespace pilotedit::platform {

// Shows the critical-stop message box: title, text and one OK button.
// Does nothing without a running QApplication.
void showCriticalBox(const QString& title, const QString& text);

// The report's hooks on the desktop: the message box titled "Error", then
// the built-in end of the process.
ReportHooks desktopReportHooks();

// Routes the fatal error report to the desktop.
void installDesktopErrorReport();

} // namespace pilotedit::platform
