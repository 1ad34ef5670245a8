#pragma once

#include <QString>

#include "errors/fatal_report.h"

class QWidget;

namespace pilotedit::qtview {

// The window the error box belongs to: the box is its child (transient for
// it on X11), stays above it and is centred on it. Until a window is named,
// or once it is gone, the box stands alone.
void setReportWindow(QWidget* window);

// Shows the critical-stop message box over the report's window: title,
// text and one OK button. Does nothing without a running QApplication.
void showCriticalBox(const QString& title, const QString& text);

// The report's hooks on the desktop: the message box titled "Error", then
// the built-in end of the process.
ReportHooks desktopReportHooks();

// Routes the fatal error report to the desktop.
void installDesktopErrorReport();

} // namespace pilotedit::qtview
