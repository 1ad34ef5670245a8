#include "win32view/main_window.h"

#include <shellapi.h>

#include <algorithm>
#include <string>

#include "win32view/desktop_report.h"
#include "win32view/dpi.h"
#include "win32view/locale_symbols.h"
#include "win32view/open_dialog.h"
#include "win32view/painting.h"
#include "win32view/resource_ids.h"
#include "win32view/wide_text.h"

namespace pilotedit::win32view {

using form::ControlId;
using form::ControlKind;
using form::ControlLayout;

namespace {

constexpr const wchar_t* kWindowClass = L"pilotedit.frmMain";
// The hidden owner keeps the window off the task bar; Alt+Tab still
// lists it, as an owned window of a hidden one.
constexpr const wchar_t* kOwnerClass = L"pilotedit.owner";
constexpr int kFirstControlId = 1000;
// The drop-down lists show this many items before they scroll.
constexpr int kDroppedItems = 8;
// WM_GETDPISCALEDSIZE, missing from older headers.
constexpr UINT kGetDpiScaledSize = 0x02E4;

std::size_t indexOf(ControlId id)
{
    return static_cast<std::size_t>(id);
}

COLORREF colourOf(const form::Colour& colour, COLORREF otherwise)
{
    return colour.set ? RGB(colour.red, colour.green, colour.blue) : otherwise;
}

bool isField(ControlKind kind)
{
    return kind == ControlKind::ComboBox || kind == ControlKind::TextBox
        || kind == ControlKind::OptionButton;
}

// Controls that paint all of their box; the window paints only around them.
bool isOpaque(ControlKind kind)
{
    return kind == ControlKind::PushButton || isField(kind);
}

std::wstring windowText(HWND window)
{
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

// A caption as a screen reader should say it: "Rank", not "Rank:".
std::wstring spokenCaption(const ControlLayout& label)
{
    std::wstring text = wideFromUtf8(label.caption);
    if (!text.empty() && text.back() == L':')
        text.pop_back();
    return text;
}

int windowWidth(int dpi)
{
    return clientWidth(dpi) + 2 * frameWidth(dpi);
}

int windowHeight(int dpi)
{
    return clientHeight(dpi) + 2 * frameWidth(dpi);
}

class Writing
{
public:
    explicit Writing(int& depth)
        : m_depth(depth)
    {
        ++m_depth;
    }
    ~Writing() { --m_depth; }
    Writing(const Writing&) = delete;
    Writing& operator=(const Writing&) = delete;

private:
    int& m_depth;
};

// "MS Shell Dlg 2" at 8 points: the classic dialog font, Tahoma or
// Segoe UI as the system maps it.
HFONT dialogFont(int dpi)
{
    return CreateFontW(-MulDiv(8, dpi, 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                       DEFAULT_PITCH | FF_DONTCARE, L"MS Shell Dlg 2");
}

// The program's icon at the dpi's sizes: big, then small.
std::array<HICON, 2> iconsAt(HINSTANCE instance, int dpi)
{
    std::array<HICON, 2> icons{};
    const int sizes[] = {scaledPixels(32, dpi), scaledPixels(16, dpi)};
    for (std::size_t i = 0; i < icons.size(); ++i)
        icons[i] = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(PILOTEDIT_IDI_APP),
                                                 IMAGE_ICON, sizes[i], sizes[i], 0));
    return icons;
}

// False when the window's class was there already, with its own icons.
bool registerClasses(HINSTANCE instance, WNDPROC windowProcedure, const std::array<HICON, 2>& icons)
{
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hIcon = icons[0];
    windowClass.hIconSm = icons[1];
    windowClass.lpszClassName = kOwnerClass;
    RegisterClassExW(&windowClass);

    windowClass.lpfnWndProc = windowProcedure;
    windowClass.lpszClassName = kWindowClass;
    return RegisterClassExW(&windowClass) != 0;
}

} // namespace

MainWindow::MainWindow(HINSTANCE instance)
    : m_instance(instance)
    , m_annotations(m_com)
    , m_form(*this, localeNumberSymbols())
{
}

MainWindow::~MainWindow()
{
    if (m_window != nullptr)
        DestroyWindow(m_window);
    if (m_owner != nullptr)
        DestroyWindow(m_owner);
    // The classes hold the icons they were made with.
    UnregisterClassW(kWindowClass, m_instance);
    UnregisterClassW(kOwnerClass, m_instance);
    for (const auto& [colour, handle] : m_brushes)
        DeleteObject(handle);
    for (HGDIOBJ object : {static_cast<HGDIOBJ>(m_font), static_cast<HGDIOBJ>(m_banner),
                           static_cast<HGDIOBJ>(m_largeBanner)}) {
        if (object != nullptr)
            DeleteObject(object);
    }
    for (HICON icon : {m_bigIcon, m_smallIcon, m_classIcons[0], m_classIcons[1]}) {
        if (icon != nullptr)
            DestroyIcon(icon);
    }
}

bool MainWindow::create()
{
    // The 96-dpi art gives the banner's size at every dpi.
    m_banner = static_cast<HBITMAP>(LoadImageW(m_instance, MAKEINTRESOURCEW(PILOTEDIT_IDB_BANNER),
                                               IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    if (m_banner != nullptr) {
        BITMAP info{};
        GetObjectW(m_banner, sizeof info, &info);
        m_bannerSize = {info.bmWidth, info.bmHeight};
    }

    // The monitor the player is looking at: the one under the mouse.
    POINT cursor{};
    GetCursorPos(&cursor);
    HMONITOR monitor = MonitorFromPoint(cursor, MONITOR_DEFAULTTOPRIMARY);
    MONITORINFO monitorInfo{};
    monitorInfo.cbSize = sizeof monitorInfo;
    GetMonitorInfoW(monitor, &monitorInfo);
    const RECT area = monitorInfo.rcWork;
    // Centred on the work area, at the size for the dpi.
    auto place = [&area](int dpi) {
        const int width = windowWidth(dpi);
        const int height = windowHeight(dpi);
        return PixelBox{area.left + (area.right - area.left - width) / 2,
                        area.top + (area.bottom - area.top - height) / 2, width, height};
    };
    m_dpi = monitorDpi(monitor);
    PixelBox box = place(m_dpi);

    // The icons at the dpi's sizes go with the classes: the windows are
    // made with them, with no icon to send and convert afterwards.
    m_classIcons = iconsAt(m_instance, m_dpi);
    const bool ownIcons = registerClasses(m_instance, windowProcedure, m_classIcons);
    m_owner = CreateWindowExW(0, kOwnerClass, L"pilotedit", WS_OVERLAPPED, box.left, box.top, 0, 0,
                              nullptr, nullptr, m_instance, nullptr);
    CreateWindowExW(0, kWindowClass, wideFromUtf8(form::kWindowAccessibleName).c_str(), WS_POPUP,
                    box.left, box.top, box.width, box.height, m_owner, nullptr, m_instance, this);
    if (m_window == nullptr)
        return false;
    // Windows may have given it another dpi than the one asked about.
    if (const int dpi = windowDpi(m_window); dpi != m_dpi) {
        m_dpi = dpi;
        box = place(dpi);
        SetWindowPos(m_window, nullptr, box.left, box.top, box.width, box.height,
                     SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
        loadIcons();
    } else if (!ownIcons) {
        loadIcons();
    }

    setReportWindow(m_window);
    loadArt();
    m_font = dialogFont(m_dpi);
    createControls();
    DragAcceptFiles(m_window, TRUE);

    m_form.Form_Load();
    // Shown once, whole.
    ShowWindow(m_window, SW_SHOW);
    UpdateWindow(m_window);
    // Annotated once the window is up, so that COM and oleacc do not hold
    // it up; a screen reader asks through messages, which this thread reads
    // only after create() returns.
    annotate();
    SetFocus(control(ControlId::cmdOpen));
    return true;
}

void MainWindow::createControls()
{
    bool inOptionPair = false;
    for (const ControlId id : creationOrder()) {
        const ControlLayout& row = form::layoutOf(id);
        std::wstring text = wideFromUtf8(row.caption);
        const wchar_t* className = L"STATIC";
        DWORD style = WS_CHILD | (row.visible ? WS_VISIBLE : 0);
        DWORD extendedStyle = 0;
        // Every control is a group of its own but for the option pair, so
        // the arrow keys move only between the two options.
        bool group = true;
        switch (row.kind) {
        case ControlKind::PushButton:
            className = L"BUTTON";
            style |= BS_OWNERDRAW | WS_TABSTOP;
            break;
        case ControlKind::ComboBox:
            className = L"COMBOBOX";
            style |= CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP;
            break;
        case ControlKind::TextBox:
            className = L"EDIT";
            style |= ES_LEFT | ES_AUTOHSCROLL | WS_TABSTOP;
            extendedStyle = WS_EX_CLIENTEDGE;
            break;
        case ControlKind::OptionButton:
            // Not BS_AUTORADIOBUTTON: the form decides what is selected.
            // The pair is one tab stop, moved to the selected option.
            className = L"BUTTON";
            style |= BS_RADIOBUTTON;
            group = !inOptionPair;
            if (group)
                style |= WS_TABSTOP;
            break;
        case ControlKind::Label:
            style |= SS_LEFTNOWORDWRAP | SS_NOPREFIX;
            break;
        case ControlKind::Image:
            // Drawn by the window; its text is what a screen reader says.
            style |= SS_OWNERDRAW;
            text = wideFromUtf8(row.accessibleName);
            break;
        }
        inOptionPair = row.kind == ControlKind::OptionButton;
        if (group)
            style |= WS_GROUP;
        // Made where the layout puts it, so it is placed once.
        const PixelBox pixels = windowBox(id, m_dpi, m_bannerSize.cx, m_bannerSize.cy);
        HWND window = CreateWindowExW(
            extendedStyle, className, text.c_str(), style, pixels.left, pixels.top, pixels.width,
            pixels.height, m_window,
            reinterpret_cast<HMENU>(static_cast<INT_PTR>(kFirstControlId + static_cast<int>(id))),
            m_instance, nullptr);
        m_controls[indexOf(id)] = window;
        SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(m_font), FALSE);
        // A list's height follows its font.
        if (row.kind == ControlKind::ComboBox)
            placeList(id, pixels);
    }
    // New child windows go to the bottom of the stacking order, which is
    // the order Tab follows: checked, and set only where something else
    // decided otherwise.
    HWND child = GetWindow(m_window, GW_CHILD);
    bool inOrder = true;
    for (const ControlId id : creationOrder()) {
        if (child != control(id)) {
            inOrder = false;
            break;
        }
        child = GetWindow(child, GW_HWNDNEXT);
    }
    if (inOrder)
        return;
    HWND previous = HWND_TOP;
    for (const ControlId id : creationOrder()) {
        SetWindowPos(control(id), previous, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        previous = control(id);
    }
}

void MainWindow::annotate()
{
    m_annotations.setDescription(m_window, wideFromUtf8(form::kWindowAccessibleDescription));
    for (const ControlLayout& row : form::layoutTable()) {
        HWND window = control(row.id);
        if (row.kind == ControlKind::Image) {
            m_annotations.setName(window, wideFromUtf8(row.accessibleName));
            m_annotations.setGraphicRole(window);
            continue;
        }
        if (!isField(row.kind))
            continue;
        const std::wstring name = row.accessibleName != nullptr
            ? wideFromUtf8(row.accessibleName)
            : spokenCaption(form::layoutOf(row.labelledBy));
        m_annotations.setName(window, name);
        if (row.kind == ControlKind::ComboBox) {
            // Its text field is an object of its own to a screen reader.
            COMBOBOXINFO parts{};
            parts.cbSize = sizeof parts;
            if (GetComboBoxInfo(window, &parts))
                m_annotations.setName(parts.hwndItem, name);
        }
    }
}

void MainWindow::loadIcons()
{
    const auto [bigIcon, smallIcon] = iconsAt(m_instance, m_dpi);
    for (HWND window : {m_window, m_owner}) {
        SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(bigIcon));
        SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon));
    }
    for (HICON icon : {m_bigIcon, m_smallIcon}) {
        if (icon != nullptr)
            DestroyIcon(icon);
    }
    m_bigIcon = bigIcon;
    m_smallIcon = smallIcon;
}

void MainWindow::loadArt()
{
    // The large art is decoded only where the dpi draws it.
    if (m_largeBanner == nullptr && usesLargeArt(m_dpi))
        m_largeBanner = static_cast<HBITMAP>(LoadImageW(m_instance, MAKEINTRESOURCEW(PILOTEDIT_IDB_BANNER_2X),
                                                        IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
}

void MainWindow::layOut()
{
    HFONT font = dialogFont(m_dpi);
    for (HWND window : m_controls)
        SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    if (m_font != nullptr)
        DeleteObject(m_font);
    m_font = font;

    for (const ControlLayout& row : form::layoutTable()) {
        const PixelBox pixels = windowBox(row.id, m_dpi, m_bannerSize.cx, m_bannerSize.cy);
        if (row.kind == ControlKind::ComboBox)
            placeList(row.id, pixels);
        else
            SetWindowPos(control(row.id), nullptr, pixels.left, pixels.top, pixels.width,
                         pixels.height, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    RedrawWindow(m_window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

void MainWindow::placeList(ControlId id, const PixelBox& pixels)
{
    HWND list = control(id);
    // A drop-down list's height is its field's and the dropped list's;
    // the field's own height follows its item height, set to fill the box.
    const int itemHeight = static_cast<int>(SendMessageW(list, CB_GETITEMHEIGHT, 0, 0));
    SetWindowPos(list, nullptr, pixels.left, pixels.top, pixels.width,
                 pixels.height + kDroppedItems * itemHeight + 2, SWP_NOZORDER | SWP_NOACTIVATE);
    auto closedHeight = [list] {
        RECT closed{};
        GetWindowRect(list, &closed);
        return static_cast<int>(closed.bottom - closed.top);
    };
    // The field's height for a given item height differs between systems
    // (Wine adds two): step towards the box's height by what is missing.
    int field = static_cast<int>(SendMessageW(list, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0));
    for (int step = 0; step < 4; ++step) {
        const int missing = pixels.height - closedHeight();
        if (missing == 0 || field + missing <= 0)
            break;
        field += missing;
        SendMessageW(list, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), field);
    }
}

HWND MainWindow::control(ControlId id) const
{
    return m_controls[indexOf(id)];
}

std::optional<ControlId> MainWindow::controlOf(HWND window) const
{
    if (window == nullptr)
        return std::nullopt;
    for (const ControlLayout& row : form::layoutTable()) {
        HWND own = control(row.id);
        if (window == own)
            return row.id;
        if (row.kind != ControlKind::ComboBox)
            continue;
        COMBOBOXINFO parts{};
        parts.cbSize = sizeof parts;
        if (GetComboBoxInfo(own, &parts) && (window == parts.hwndItem || window == parts.hwndList))
            return row.id;
    }
    return std::nullopt;
}

form::OptionControl& MainWindow::option(ControlId id)
{
    return id == ControlId::opMale ? m_form.opMale : m_form.opFemale;
}

RECT MainWindow::boxInClient(ControlId id) const
{
    const PixelBox pixels = controlBox(id, m_dpi, m_bannerSize.cx, m_bannerSize.cy);
    return {pixels.left, pixels.top, pixels.right(), pixels.bottom()};
}

HBRUSH MainWindow::brush(COLORREF colour)
{
    for (const auto& [known, handle] : m_brushes) {
        if (known == colour)
            return handle;
    }
    HBRUSH made = CreateSolidBrush(colour);
    m_brushes.emplace_back(colour, made);
    return made;
}

HBITMAP MainWindow::art() const
{
    return usesLargeArt(m_dpi) && m_largeBanner != nullptr ? m_largeBanner : m_banner;
}

LRESULT CALLBACK MainWindow::windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto* self = static_cast<MainWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->m_window = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self == nullptr)
        return DefWindowProcW(window, message, wParam, lParam);
    return self->handleMessage(message, wParam, lParam);
}

LRESULT MainWindow::handleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_NCCALCSIZE: {
        // The frame is the non-client area: the client area is the form's.
        RECT& proposed = wParam != 0 ? reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0]
                                     : *reinterpret_cast<RECT*>(lParam);
        const int frame = frameWidth(m_dpi);
        InflateRect(&proposed, -frame, -frame);
        return 0;
    }
    case WM_NCPAINT:
        paintFrame();
        return 0;
    case WM_NCACTIVATE: {
        // Windows would draw its own caption state over the frame.
        const LRESULT result = DefWindowProcW(m_window, message, wParam, lParam);
        paintFrame();
        return result;
    }
    case WM_NCHITTEST: {
        // No title bar: the black background moves the window.
        const LRESULT hit = DefWindowProcW(m_window, message, wParam, lParam);
        return hit == HTCLIENT ? HTCAPTION : hit;
    }
    case WM_CONTEXTMENU:
        // Right-clicking the background would open a window menu the
        // window does not have.
        if (reinterpret_cast<HWND>(wParam) == m_window)
            return 0;
        break;
    case WM_ERASEBKGND:
        return 1; // all in WM_PAINT
    case WM_PAINT: {
        PAINTSTRUCT paint{};
        HDC dc = BeginPaint(m_window, &paint);
        paintClient(dc);
        EndPaint(m_window, &paint);
        return 0;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
        return colourControl(message, reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
    case WM_DRAWITEM: {
        const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        const auto id = controlOf(item.hwndItem);
        if (!id)
            break;
        if (form::layoutOf(*id).kind == ControlKind::PushButton)
            paintPushButton(item, colourOf(form::layoutOf(*id).back, kLightGrey), m_dpi);
        else
            paintBanner(item.hDC, item.rcItem);
        return TRUE;
    }
    case WM_COMMAND:
        // IDOK and IDCANCEL come from Return and Escape: no default button.
        if (const auto id = controlOf(reinterpret_cast<HWND>(lParam)))
            command(*id, HIWORD(wParam));
        return 0;
    case WM_DROPFILES:
        openDroppedFile(reinterpret_cast<HDROP>(wParam));
        return 0;
    case WM_ACTIVATE:
        // The focus comes back to where it was, as in a dialog.
        if (LOWORD(wParam) == WA_INACTIVE) {
            HWND focus = GetFocus();
            if (focus != nullptr && IsChild(m_window, focus))
                m_lastFocus = focus;
        } else if (HIWORD(wParam) == 0) {
            SetFocus(m_lastFocus != nullptr && IsWindow(m_lastFocus) ? m_lastFocus
                                                                     : control(ControlId::cmdOpen));
        }
        return 0;
    case WM_SETFOCUS:
        SetFocus(m_lastFocus != nullptr && IsWindow(m_lastFocus) ? m_lastFocus
                                                                 : control(ControlId::cmdOpen));
        return 0;
    case kGetDpiScaledSize: {
        // The size at the new dpi is the table's, not this one stretched.
        auto* size = reinterpret_cast<SIZE*>(lParam);
        size->cx = windowWidth(static_cast<int>(wParam));
        size->cy = windowHeight(static_cast<int>(wParam));
        return TRUE;
    }
    case WM_DPICHANGED:
        changeDpi(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
        return 0;
    case WM_CLOSE:
        DestroyWindow(m_window);
        return 0;
    case WM_DESTROY:
        m_annotations.clearAll();
        setReportWindow(nullptr);
        PostQuitMessage(0);
        return 0;
    case WM_NCDESTROY: {
        HWND window = m_window;
        m_window = nullptr;
        return DefWindowProcW(window, message, wParam, lParam);
    }
    default:
        break;
    }
    return DefWindowProcW(m_window, message, wParam, lParam);
}

void MainWindow::paintFrame()
{
    HDC dc = GetWindowDC(m_window);
    if (dc == nullptr)
        return;
    RECT outer{};
    GetWindowRect(m_window, &outer);
    OffsetRect(&outer, -outer.left, -outer.top);
    paintDialogFrame(dc, outer, m_dpi);
    ReleaseDC(m_window, dc);
}

void MainWindow::paintBanner(HDC dc, const RECT& area)
{
    // What the table stacks in front (the notice) is left to show through.
    const int saved = SaveDC(dc);
    for (const PixelBox& part : coveredParts(ControlId::Image1, m_dpi, m_bannerSize.cx, m_bannerSize.cy))
        ExcludeClipRect(dc, area.left + part.left, area.top + part.top, area.left + part.right(),
                        area.top + part.bottom());
    paintArt(dc, art(), area);
    RestoreDC(dc, saved);
}

void MainWindow::paintClient(HDC dc)
{
    // The window does not clip its children: the captions have no
    // background of their own and show what is painted here, the black and
    // the banner. Around the opaque controls only, so they do not flicker.
    const int saved = SaveDC(dc);
    for (const ControlLayout& row : form::layoutTable()) {
        HWND window = control(row.id);
        if (!isOpaque(row.kind) || !IsWindowVisible(window))
            continue;
        RECT area{};
        GetWindowRect(window, &area);
        MapWindowPoints(nullptr, m_window, reinterpret_cast<POINT*>(&area), 2);
        ExcludeClipRect(dc, area.left, area.top, area.right, area.bottom);
    }
    RECT client{};
    GetClientRect(m_window, &client);
    FillRect(dc, &client, brush(kBlack));
    paintArt(dc, art(), boxInClient(ControlId::Image1));
    RestoreDC(dc, saved);
}

LRESULT MainWindow::colourControl(UINT message, HDC dc, HWND window)
{
    const auto id = controlOf(window);
    if (!id)
        return DefWindowProcW(m_window, message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(window));
    const ControlLayout& row = form::layoutOf(*id);
    if (row.kind == ControlKind::Label || row.kind == ControlKind::Image) {
        // Drawn over the window's black or the banner, with no background.
        SetTextColor(dc, colourOf(row.text, kWhite));
        SetBkMode(dc, TRANSPARENT);
        return reinterpret_cast<LRESULT>(GetStockObject(HOLLOW_BRUSH));
    }
    const COLORREF back = colourOf(row.back, kWhite);
    SetTextColor(dc, colourOf(row.text, kBlack));
    SetBkColor(dc, back);
    return reinterpret_cast<LRESULT>(brush(back));
}

void MainWindow::command(ControlId id, WORD code)
{
    const ControlLayout& row = form::layoutOf(id);
    switch (row.kind) {
    case ControlKind::PushButton:
        // The second click of a double click is a click too.
        if (code != BN_CLICKED && code != BN_DOUBLECLICKED)
            return;
        if (id == ControlId::cmdOpen)
            m_form.cmdOpen_Click();
        else if (id == ControlId::cmdSave)
            m_form.cmdSave_Click();
        else
            m_form.cmdOK_Click();
        return;
    case ControlKind::ComboBox: {
        if (m_writing > 0)
            return;
        form::ListControl& list = *m_form.list(id);
        if (code == CBN_SELCHANGE)
            list.userSelect(static_cast<int>(SendMessageW(control(id), CB_GETCURSEL, 0, 0)));
        else if (code == CBN_EDITCHANGE)
            list.userType(utf8FromWide(windowText(control(id))));
        else if (code == CBN_KILLFOCUS)
            list.userFinishTyping();
        return;
    }
    case ControlKind::TextBox:
        if (code == EN_CHANGE && m_writing == 0)
            m_form.txtKills.userEdit(utf8FromWide(windowText(control(id))));
        return;
    case ControlKind::OptionButton:
        if ((code == BN_CLICKED || code == BN_DOUBLECLICKED) && m_writing == 0 && !m_tabbing)
            option(id).userSelect();
        return;
    case ControlKind::Label:
    case ControlKind::Image:
        return;
    }
}

void MainWindow::openDroppedFile(HDROP drop)
{
    std::wstring name;
    // Only one save can be open: a drop of several files is refused.
    if (DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0) == 1) {
        name.resize(DragQueryFileW(drop, 0, nullptr, 0) + 1);
        name.resize(DragQueryFileW(drop, 0, name.data(), static_cast<UINT>(name.size())));
    }
    DragFinish(drop);
    const DWORD attributes = name.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(name.c_str());
    if (name.empty() || (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0))
        return;
    // The player goes on in this window, not in the one the file came from.
    SetForegroundWindow(m_window);
    m_form.openNamedFile(files::Path(std::move(name)), "Form_OLEDragDrop");
}

void MainWindow::changeDpi(int dpi, const RECT& suggested)
{
    m_dpi = dpi;
    loadIcons();
    loadArt();
    layOut();
    SetWindowPos(m_window, nullptr, suggested.left, suggested.top, windowWidth(dpi), windowHeight(dpi),
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

std::optional<files::Path> MainWindow::chooseFileToOpen(const form::OpenRequest& request)
{
    // The dialog's folder views are COM objects.
    m_com.enter();
    return askForFileToOpen(m_window, request);
}

void MainWindow::showControl(ControlId id)
{
    if (control(id) == nullptr)
        return;
    switch (id) {
    case ControlId::cboMission:
    case ControlId::cboRank:
    case ControlId::cboAccess:
    case ControlId::cboDifficulty:
        showList(id);
        break;
    case ControlId::txtKills:
        showKills();
        break;
    case ControlId::opMale:
    case ControlId::opFemale:
        showOptions();
        break;
    case ControlId::lblFile:
        showFileLabel();
        break;
    case ControlId::lblMax:
        showMaxLabel();
        break;
    default:
        break;
    }
}

void MainWindow::showList(ControlId id)
{
    const form::ListControl& list = *m_form.list(id);
    HWND window = control(id);
    const Writing writing(m_writing);
    const std::size_t at = indexOf(id);
    if (!m_anyItemsShown[at] || m_itemsShown[at] != list.itemsVersion()) {
        // The form fills a list an item at a time: when it only grew at
        // the end, the items shown stay.
        const std::vector<form::ListControl::Item>& items = list.items();
        std::vector<std::string>& shown = m_shownTexts[at];
        const bool grown = shown.size() <= items.size()
            && std::equal(shown.begin(), shown.end(), items.begin(),
                          [](const std::string& text, const form::ListControl::Item& item) {
                              return text == item.text;
                          });
        if (!grown) {
            SendMessageW(window, CB_RESETCONTENT, 0, 0);
            shown.clear();
        }
        for (std::size_t i = shown.size(); i < items.size(); ++i) {
            SendMessageW(window, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wideFromUtf8(items[i].text).c_str()));
            shown.push_back(items[i].text);
        }
        m_itemsShown[at] = list.itemsVersion();
        m_anyItemsShown[at] = true;
    }
    if (SendMessageW(window, CB_GETCURSEL, 0, 0) != list.ListIndex())
        SendMessageW(window, CB_SETCURSEL, static_cast<WPARAM>(list.ListIndex()), 0);
    const std::wstring text = wideFromUtf8(list.Text());
    if (windowText(window) != text)
        SetWindowTextW(window, text.c_str());
}

void MainWindow::showKills()
{
    HWND window = control(ControlId::txtKills);
    const std::wstring text = wideFromUtf8(m_form.txtKills.Text());
    if (windowText(window) == text)
        return;
    const Writing writing(m_writing);
    SetWindowTextW(window, text.c_str());
    // Typing goes on after the text the form put there.
    const auto end = static_cast<WPARAM>(text.size());
    SendMessageW(window, EM_SETSEL, end, static_cast<LPARAM>(end));
}

void MainWindow::showOptions()
{
    const Writing writing(m_writing);
    const bool noneSelected = !m_form.opMale.Value() && !m_form.opFemale.Value();
    for (const ControlId id : {ControlId::opMale, ControlId::opFemale}) {
        HWND window = control(id);
        const bool selected = option(id).Value();
        SendMessageW(window, BM_SETCHECK, selected ? BST_CHECKED : BST_UNCHECKED, 0);
        // Tab enters the pair at the selected option (the first when none is).
        const bool tabStop = selected || (noneSelected && id == ControlId::opMale);
        LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
        style = tabStop ? (style | WS_TABSTOP) : (style & ~static_cast<LONG_PTR>(WS_TABSTOP));
        SetWindowLongPtrW(window, GWL_STYLE, style);
    }
}

void MainWindow::showFileLabel()
{
    HWND window = control(ControlId::lblFile);
    // Hidden while the text changes: the old text is not painted over.
    SendMessageW(window, WM_SETREDRAW, FALSE, 0);
    SetWindowTextW(window, wideFromUtf8(m_form.lblFile.Caption()).c_str());
    SendMessageW(window, WM_SETREDRAW, TRUE, 0);
    redrawBehind(window);
    // The whole path, for a screen reader.
    m_annotations.setDescription(window, m_form.CommonDialog1.FileName().native());
}

void MainWindow::showMaxLabel()
{
    HWND window = control(ControlId::lblMax);
    const bool visible = m_form.lblMax.Visible();
    // Its own style: the window itself may not be shown yet.
    if (((GetWindowLongPtrW(window, GWL_STYLE) & WS_VISIBLE) != 0) == visible)
        return;
    ShowWindow(window, visible ? SW_SHOWNA : SW_HIDE);
    redrawBehind(window);
}

void MainWindow::redrawBehind(HWND window)
{
    RECT area{};
    GetWindowRect(window, &area);
    MapWindowPoints(nullptr, m_window, reinterpret_cast<POINT*>(&area), 2);
    RedrawWindow(m_window, &area, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void MainWindow::closeWindow()
{
    // After the handler that asked has returned.
    PostMessageW(m_window, WM_CLOSE, 0, 0);
}

bool MainWindow::translate(MSG& message)
{
    if (m_window == nullptr)
        return false;
    if (message.message == WM_KEYDOWN && message.wParam == VK_RETURN) {
        const auto id = controlOf(message.hwnd);
        if (id && form::layoutOf(*id).kind == ControlKind::ComboBox
            && SendMessageW(control(*id), CB_GETDROPPEDSTATE, 0, 0) == FALSE) {
            m_form.list(*id)->userFinishTyping();
            return true;
        }
    }
    const bool key = message.message == WM_KEYDOWN;
    const bool arrow = key
        && (message.wParam == VK_LEFT || message.wParam == VK_RIGHT || message.wParam == VK_UP
            || message.wParam == VK_DOWN);
    HWND focusBefore = GetFocus();
    m_tabbing = key && message.wParam == VK_TAB;
    const bool taken = IsDialogMessageW(m_window, &message) != FALSE;
    m_tabbing = false;
    // An arrow key moves the focus between the options and selects the one
    // it reaches, as the desktop does with its own option buttons.
    if (taken && arrow && GetFocus() != focusBefore) {
        const auto id = controlOf(GetFocus());
        if (id && form::layoutOf(*id).kind == ControlKind::OptionButton)
            option(*id).userSelect();
    }
    return taken;
}

int runMessageLoop(MainWindow& window)
{
    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (window.translate(message))
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}

} // namespace pilotedit::win32view
