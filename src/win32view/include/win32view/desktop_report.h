#pragma once

#include <windows.h>

namespace pilotedit::win32view {

// The fatal report as Windows shows it: a message box titled "Error" with
// the stop sign, owned by the window, besides the lines on standard error
// (errors/fatal_report.h). The program then ends with status 1.
void installDesktopReport();

// The window the box belongs to (null: none yet).
void setReportWindow(HWND window);

} // namespace pilotedit::win32view
