// pilotedit's controls as stock Win32 controls and nothing else: every
// control of the layout table in its box with its caption, the lists drop-
// down lists with an editable text (CBS_DROPDOWN) holding the same items,
// all in the default GUI font. No art, no owner drawing, no form, no file
// layer. bench/startup-windows.sh runs it beside pilotedit.exe to show what
// the window's controls alone cost under Wine against the one-label window.
//
//   controls_window_win32.exe WIDTH HEIGHT
#include "bench_window_win32.h"
#include "form/layout.h"
#include "list_items.h"
#include "win32view/wide_text.h"

namespace {
using pilotedit::form::ControlKind;
using pilotedit::win32view::wideFromUtf8;

struct StockControl
{
    const wchar_t* className;
    DWORD style;
    DWORD exStyle;
};

StockControl stockControl(ControlKind kind)
{
    switch (kind) {
    case ControlKind::PushButton: return {L"BUTTON", WS_TABSTOP | BS_PUSHBUTTON, 0};
    case ControlKind::OptionButton: return {L"BUTTON", WS_TABSTOP | BS_AUTORADIOBUTTON, 0};
    case ControlKind::TextBox: return {L"EDIT", WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE};
    case ControlKind::ComboBox: return {L"COMBOBOX", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL, 0};
    case ControlKind::Label:
    case ControlKind::Image: break;
    }
    return {L"STATIC", 0, 0};
}
} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show)
{
    const bench::Arguments arguments = bench::readArguments();
    HWND window = bench::createWindow(instance, L"ControlsWindow", L"controls window", arguments);
    const auto font = reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT));
    const int frame = pilotedit::form::twipsToPixels(pilotedit::form::kFrameTwips);
    for (const auto& control : pilotedit::form::layoutTable()) {
        const StockControl stock = stockControl(control.kind);
        const auto& box = control.box;
        DWORD style = WS_CHILD | stock.style | (control.visible ? WS_VISIBLE : 0);
        // A drop-down list's box is its height when dropped.
        const int extra = control.kind == ControlKind::ComboBox ? 200 : 0;
        HWND child = CreateWindowExW(stock.exStyle, stock.className,
                                     wideFromUtf8(control.caption).c_str(), style,
                                     frame + pilotedit::form::twipsToPixels(box.left),
                                     frame + pilotedit::form::twipsToPixels(box.top),
                                     pilotedit::form::twipsToPixels(box.width),
                                     pilotedit::form::twipsToPixels(box.height) + extra, window,
                                     nullptr, instance, nullptr);
        SendMessageW(child, WM_SETFONT, font, FALSE);
        bench::forEachListItem(control.id, [&](const char* text) {
            const std::wstring item = wideFromUtf8(text);
            SendMessageW(child, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
        });
    }
    ShowWindow(window, show);
    return bench::runMessages();
}
