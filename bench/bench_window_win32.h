// What the Win32 yardsticks share: their size from the command line, a
// black window of the bare kind pilotedit.exe has (a popup with a thin
// border), and the message loop. Each window adds its own controls.
#pragma once

#include <windows.h>
// CommandLineToArgvW, which the lean windows.h leaves out.
#include <shellapi.h>

namespace bench {

struct Arguments
{
    int width = 333;
    int height = 301;
    int count = 0; // a further number, where a window takes one
};

// bench_window.exe WIDTH HEIGHT [COUNT]
inline Arguments readArguments()
{
    Arguments arguments;
    int count = 0;
    if (LPWSTR* args = CommandLineToArgvW(GetCommandLineW(), &count)) {
        if (count > 2) {
            arguments.width = _wtoi(args[1]);
            arguments.height = _wtoi(args[2]);
        }
        if (count > 3)
            arguments.count = _wtoi(args[3]);
        LocalFree(args);
    }
    return arguments;
}

inline LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

inline HWND createWindow(HINSTANCE instance, const wchar_t* className, const wchar_t* title,
                         const Arguments& arguments)
{
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszClassName = className;
    RegisterClassW(&windowClass);
    return CreateWindowExW(0, className, title, WS_POPUP | WS_BORDER, CW_USEDEFAULT, CW_USEDEFAULT,
                           arguments.width, arguments.height, nullptr, nullptr, instance, nullptr);
}

inline int runMessages()
{
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}

} // namespace bench
