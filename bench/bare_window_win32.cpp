// A bare Win32 window with one line of text, built like pilotedit.exe
// (static, GUI subsystem): the least a classic Windows program with text
// pays to start. bench/startup-windows.sh compares pilotedit.exe with it.
// With LISTS it also shows that many drop-down lists with an editable text
// (CBS_DROPDOWN), empty, as pilotedit has four: what those lists alone cost.
//
//   bare_window_win32.exe WIDTH HEIGHT [LISTS]
#include <windows.h>

#include <cstdlib>

namespace {

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show)
{
    int width = 333;
    int height = 301;
    int lists = 0;
    int count = 0;
    if (LPWSTR* args = CommandLineToArgvW(GetCommandLineW(), &count)) {
        if (count > 2) {
            width = _wtoi(args[1]);
            height = _wtoi(args[2]);
        }
        if (count > 3)
            lists = _wtoi(args[3]);
        LocalFree(args);
    }

    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszClassName = L"BareWindow";
    RegisterClassW(&windowClass);

    HWND window = CreateWindowExW(0, L"BareWindow", L"bare window", WS_POPUP | WS_BORDER,
                                  CW_USEDEFAULT, CW_USEDEFAULT, width, height, nullptr, nullptr,
                                  instance, nullptr);
    HWND label = CreateWindowExW(0, L"STATIC", L"Current File:", WS_CHILD | WS_VISIBLE, 10, 10,
                                 200, 20, window, nullptr, instance, nullptr);
    for (int i = 0; i < lists; ++i)
        CreateWindowExW(0, L"COMBOBOX", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN,
                        10, 40 + 30 * i, 150, 200, window, nullptr, instance, nullptr);
    SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)),
                 TRUE);
    ShowWindow(window, show);

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
