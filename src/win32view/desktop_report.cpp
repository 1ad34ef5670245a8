#include "win32view/desktop_report.h"

#include "errors/fatal_report.h"
#include "win32view/wide_text.h"

namespace pilotedit::win32view {
namespace {

HWND g_reportWindow = nullptr;

} // namespace

void setReportWindow(HWND window)
{
    g_reportWindow = window;
}

void installDesktopReport()
{
    ReportHooks hooks;
    hooks.showBox = [](const std::string& text) {
        MessageBoxW(g_reportWindow, wideFromUtf8(text).c_str(), L"Error", MB_OK | MB_ICONHAND);
    };
    // The end stays the report's own: status 1 at once.
    setReportHooks(std::move(hooks));
}

} // namespace pilotedit::win32view
