#pragma once

#include <windows.h>

namespace pilotedit::win32view {

// Asks Windows to leave the scaling to the program, monitor by monitor.
// The manifest already asks; this covers a start without it. Refused by
// Windows once the manifest has decided, and by Wine 8: ignored then.
void askForPerMonitorScaling();

// The dpi a window on that monitor is drawn at: the monitor's own when
// the program scales per monitor, else the system's (which Windows
// stretches from 96 for a program that does not scale).
int monitorDpi(HMONITOR monitor);
int windowDpi(HWND window);

} // namespace pilotedit::win32view
