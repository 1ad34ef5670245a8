// A bare Win32 window with one line of text, built like pilotedit.exe
// (static, GUI subsystem): the least a classic Windows program with text
// pays to start. bench/startup-windows.sh compares pilotedit.exe with it.
// With LISTS it also shows that many drop-down lists with an editable text
// (CBS_DROPDOWN), empty, as pilotedit has four: what those lists alone cost.
//
//   bare_window_win32.exe WIDTH HEIGHT [LISTS]
#include "bench_window_win32.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show)
{
    const bench::Arguments arguments = bench::readArguments();
    HWND window = bench::createWindow(instance, L"BareWindow", L"bare window", arguments);
    HWND label = CreateWindowExW(0, L"STATIC", L"Current File:", WS_CHILD | WS_VISIBLE, 10, 10,
                                 200, 20, window, nullptr, instance, nullptr);
    for (int i = 0; i < arguments.count; ++i)
        CreateWindowExW(0, L"COMBOBOX", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN,
                        10, 40 + 30 * i, 150, 200, window, nullptr, instance, nullptr);
    SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)),
                 TRUE);
    ShowWindow(window, show);
    return bench::runMessages();
}
