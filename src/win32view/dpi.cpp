#include "win32view/dpi.h"

#include "win32view/system_library.h"

// The Windows 10 and 8.1 calls are looked up, so the program still starts
// where one is missing.
namespace pilotedit::win32view {
namespace {

bool scalesPerMonitor()
{
    using GetContext = DPI_AWARENESS_CONTEXT(WINAPI*)();
    using GetAwareness = DPI_AWARENESS(WINAPI*)(DPI_AWARENESS_CONTEXT);
    static const auto getContext = systemFunction<GetContext>(L"user32.dll", "GetThreadDpiAwarenessContext");
    static const auto getAwareness =
        systemFunction<GetAwareness>(L"user32.dll", "GetAwarenessFromDpiAwarenessContext");
    return getContext != nullptr && getAwareness != nullptr
        && getAwareness(getContext()) == DPI_AWARENESS_PER_MONITOR_AWARE;
}

int systemDpi()
{
    HDC screen = GetDC(nullptr);
    const int dpi = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
    if (screen != nullptr)
        ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : 96;
}

} // namespace

void askForPerMonitorScaling()
{
    using SetContext = BOOL(WINAPI*)(DPI_AWARENESS_CONTEXT);
    if (const auto set = systemFunction<SetContext>(L"user32.dll", "SetProcessDpiAwarenessContext"))
        set(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
}

int monitorDpi(HMONITOR monitor)
{
    // MDT_EFFECTIVE_DPI is 0.
    using GetForMonitor = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
    if (scalesPerMonitor()) {
        static const auto get = systemFunction<GetForMonitor>(L"shcore.dll", "GetDpiForMonitor");
        UINT x = 0;
        UINT y = 0;
        if (get != nullptr && SUCCEEDED(get(monitor, 0, &x, &y)) && y > 0)
            return static_cast<int>(y);
    }
    return systemDpi();
}

int windowDpi(HWND window)
{
    using GetForWindow = UINT(WINAPI*)(HWND);
    if (scalesPerMonitor()) {
        static const auto get = systemFunction<GetForWindow>(L"user32.dll", "GetDpiForWindow");
        if (get != nullptr) {
            if (const UINT dpi = get(window); dpi > 0)
                return static_cast<int>(dpi);
        }
    }
    return systemDpi();
}

} // namespace pilotedit::win32view
