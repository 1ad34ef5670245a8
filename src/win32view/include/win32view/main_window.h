#pragma once

#include <windows.h>

#include <shellapi.h>

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "form/pilot_form.h"
#include "win32view/accessibility.h"
#include "win32view/geometry.h"
#include "win32view/owned_handle.h"
#include "win32view/system_library.h"

namespace pilotedit::win32view {

// The Win32 window over the form: classic controls built from the layout
// table on a black, captionless popup with the thin dialog frame, scaled
// to the monitor's dpi. It passes the player's gestures to the form's
// controls and shows their state; everything else is the form's.
class MainWindow final : public form::FormHost
{
public:
    explicit MainWindow(HINSTANCE instance);
    ~MainWindow() override;
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    // Makes the window and its controls, centred on the work area of the
    // monitor under the mouse, fills the lists and shows it with the focus
    // on "Open File". False when Windows gives no window (no desktop).
    bool create();

    HWND handle() const { return m_window; }
    form::PilotForm& form() { return m_form; }

    // The keyboard as a dialog has it (IsDialogMessageW), and Return in a
    // list's text field, which ends the typing. True when the message was
    // taken; the loop dispatches it otherwise.
    bool translate(MSG& message);

    std::optional<files::Path> chooseFileToOpen(const form::OpenRequest& request) override;
    void showControl(form::ControlId id) override;
    void closeWindow() override;

private:
    static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);

    // The controls at their places for the current dpi, in the font.
    void createControls();
    void annotate();
    // Sends the icons at the current dpi to both windows.
    void loadIcons();
    void loadArt();
    // The font and every control's box at a new dpi, then a redraw of all.
    void layOut();
    void placeList(form::ControlId id, const PixelBox& box);
    // The dialog font at the dpi, and the labels' widths in it: a size at
    // which every caption shows whole.
    void chooseFont();
    // A control's window in the client area: its box less what controls
    // in front take (windowBox), a label as wide as its caption needs.
    PixelBox box(form::ControlId id) const;
    void paintFrame();
    void paintClient(HDC dc);
    void paintBanner(HDC dc, const RECT& area);
    LRESULT colourControl(UINT message, HDC dc, HWND control);
    void command(form::ControlId id, WORD code);
    void openDroppedFile(HDROP drop);
    void changeDpi(int dpi, const RECT& suggested);

    void showList(form::ControlId id);
    void showKills();
    void showOptions();
    void showLabel(form::ControlId id);
    // The focus back where it was, or on the first control.
    void restoreFocus();
    // A transparent control shows what is behind it: that is drawn again.
    void redrawBehind(HWND control);

    HWND control(form::ControlId id) const;
    // The control a window is, or is part of (a list's text field and
    // drop-down list).
    std::optional<form::ControlId> controlOf(HWND window) const;
    RECT boxInClient(form::ControlId id) const;
    HBRUSH brush(COLORREF colour);
    HBITMAP art() const;

    HINSTANCE m_instance;
    HWND m_owner = nullptr;
    HWND m_window = nullptr;
    std::array<HWND, form::kControlCount> m_controls{};
    int m_dpi = 96;
    OwnedFont m_font;
    // The labels' widths in the font (0: the table's).
    std::array<int, form::kControlCount> m_labelWidths{};
    OwnedBitmap m_banner;
    OwnedBitmap m_largeBanner;
    SIZE m_bannerSize{}; // at 96 dpi
    // The classes' icons, at the dpi the window was made at.
    std::array<OwnedIcon, 2> m_classIcons;
    // The icons sent to the windows since, at another dpi.
    std::array<OwnedIcon, 2> m_icons;
    std::vector<std::pair<COLORREF, OwnedBrush>> m_brushes;
    // Set once the window starts to close: what its controls report while
    // they go (a list's text field losing the focus) is no gesture, and
    // must not reach the form.
    bool m_closing = false;
    // Above zero while the window writes the form's state into a control,
    // whose notifications then are not the player's.
    int m_writing = 0;
    // While Tab moves the focus: a radio button that gets the focus then
    // reports a click, which is not the player's choice.
    bool m_tabbing = false;
    HWND m_lastFocus = nullptr;
    // The items version each list shows (ListControl::itemsVersion); 0: none yet.
    std::array<unsigned, form::kControlCount> m_itemsShown{};
    // The texts each list shows: items the form adds at the end are added
    // alone, not the whole list again.
    std::array<std::vector<std::string>, form::kControlCount> m_shownTexts;
    ComApartment m_com;
    Annotations m_annotations;
    form::PilotForm m_form;
};

// Runs the window's messages until it is closed; the exit status.
int runMessageLoop(MainWindow& window);

} // namespace pilotedit::win32view
