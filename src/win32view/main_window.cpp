#include "win32view/main_window.h"

#include <shellapi.h>

#include <string>

#include "win32view/desktop_report.h"
#include "win32view/dpi.h"
#include "win32view/list_update.h"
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

// Controls that paint all of their box; the window paints only around them.
bool isOpaque(ControlKind kind)
{
    return kind == ControlKind::PushButton || form::isField(kind);
}

// The window class and styles each kind of control is made with.
struct ControlClass
{
    const wchar_t* className;
    DWORD style;
    DWORD extendedStyle;
};

ControlClass controlClass(ControlKind kind)
{
    switch (kind) {
    case ControlKind::PushButton: return {L"BUTTON", BS_OWNERDRAW | WS_TABSTOP, 0};
    case ControlKind::ComboBox:
        return {L"COMBOBOX", CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP, 0};
    case ControlKind::TextBox: return {L"EDIT", ES_LEFT | ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE};
    // Not BS_AUTORADIOBUTTON: the form decides what is selected.
    case ControlKind::OptionButton: return {L"BUTTON", BS_RADIOBUTTON | WS_TABSTOP, 0};
    case ControlKind::Label: return {L"STATIC", SS_LEFTNOWORDWRAP | SS_NOPREFIX, 0};
    // Drawn by the window.
    case ControlKind::Image: return {L"STATIC", SS_OWNERDRAW, 0};
    }
    return {L"STATIC", 0, 0};
}

std::wstring windowText(HWND window)
{
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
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
OwnedFont dialogFont(int dpi, int pixels = 0)
{
    return OwnedFont(CreateFontW(pixels > 0 ? -pixels : -MulDiv(8, dpi, 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                       DEFAULT_PITCH | FF_DONTCARE, L"MS Shell Dlg 2"));
}

// The program's icon at the dpi's sizes: big, then small.
std::array<OwnedIcon, 2> iconsAt(HINSTANCE instance, int dpi)
{
    std::array<OwnedIcon, 2> icons;
    const int sizes[] = {scaledPixels(32, dpi), scaledPixels(16, dpi)};
    for (std::size_t i = 0; i < icons.size(); ++i)
        icons[i].reset(static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(PILOTEDIT_IDI_APP),
                                                     IMAGE_ICON, sizes[i], sizes[i], 0)));
    return icons;
}

OwnedBitmap loadBitmap(HINSTANCE instance, int id)
{
    return OwnedBitmap(static_cast<HBITMAP>(
        LoadImageW(instance, MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
}

// False when the window's class was there already, with its own icons.
bool registerClasses(HINSTANCE instance, WNDPROC windowProcedure, const std::array<OwnedIcon, 2>& icons)
{
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hIcon = icons[0].get();
    windowClass.hIconSm = icons[1].get();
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
    m_closing = true;
    if (m_window != nullptr)
        DestroyWindow(m_window);
    if (m_owner != nullptr)
        DestroyWindow(m_owner);
    // The classes hold the icons they were made with, which go after them.
    UnregisterClassW(kWindowClass, m_instance);
    UnregisterClassW(kOwnerClass, m_instance);
}

bool MainWindow::create()
{
    // The 96-dpi art gives the banner's size at every dpi.
    m_banner = loadBitmap(m_instance, PILOTEDIT_IDB_BANNER);
    if (m_banner) {
        BITMAP info{};
        GetObjectW(m_banner.get(), sizeof info, &info);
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
        const int width = form::windowWidth(dpi);
        const int height = form::windowHeight(dpi);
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
    chooseFont();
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
    restoreFocus();
    return true;
}

void MainWindow::createControls()
{
    bool inOptionPair = false;
    for (const ControlId id : creationOrder()) {
        const ControlLayout& row = form::layoutOf(id);
        const ControlClass kind = controlClass(row.kind);
        DWORD style = WS_CHILD | (row.visible ? WS_VISIBLE : 0) | kind.style;
        // The picture's text is what a screen reader says.
        const std::wstring text =
            wideFromUtf8(row.kind == ControlKind::Image ? row.accessibleName : row.caption);
        // Every control is a group of its own but for the option pair, so
        // the arrow keys move only between the two options; the pair is one
        // tab stop, moved to the selected option.
        const bool secondOption = inOptionPair && row.kind == ControlKind::OptionButton;
        if (secondOption)
            style &= ~static_cast<DWORD>(WS_TABSTOP);
        else
            style |= WS_GROUP;
        inOptionPair = row.kind == ControlKind::OptionButton;
        // Made where the layout puts it, so it is placed once.
        const PixelBox pixels = box(id);
        HWND window = CreateWindowExW(
            kind.extendedStyle, kind.className, text.c_str(), style, pixels.left, pixels.top, pixels.width,
            pixels.height, m_window,
            reinterpret_cast<HMENU>(static_cast<INT_PTR>(kFirstControlId + static_cast<int>(id))),
            m_instance, nullptr);
        m_controls[indexOf(id)] = window;
        SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(m_font.get()), FALSE);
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
        if (!form::isField(row.kind))
            continue;
        const std::wstring name = wideFromUtf8(form::fieldName(row));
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
    std::array<OwnedIcon, 2> icons = iconsAt(m_instance, m_dpi);
    for (HWND window : {m_window, m_owner}) {
        SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icons[0].get()));
        SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icons[1].get()));
    }
    // The icons sent before go only now that the windows hold others.
    m_icons = std::move(icons);
}

void MainWindow::loadArt()
{
    // The large art is decoded only where the dpi draws it.
    if (!m_largeBanner && usesLargeArt(m_dpi))
        m_largeBanner = loadBitmap(m_instance, PILOTEDIT_IDB_BANNER_2X);
}

void MainWindow::layOut()
{
    OwnedFont old = std::move(m_font);
    chooseFont();
    for (HWND window : m_controls)
        SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(m_font.get()), FALSE);
    // The old font goes once no control uses it.
    old.reset();

    for (const ControlLayout& row : form::layoutTable()) {
        const PixelBox pixels = box(row.id);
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

void MainWindow::chooseFont()
{
    // The captions were laid out for Tahoma. Where the system draws the
    // dialog font in a wider face (Wine without Tahoma gives DejaVu Sans),
    // a caption that would be cut off grows into the room to its right; if
    // one has too little room, the font steps down a pixel at a time, to
    // three quarters of its size at most.
    const int pixels = MulDiv(8, m_dpi, 72);
    HDC screen = GetDC(nullptr);
    for (int size = pixels; size * 4 >= pixels * 3; --size) {
        OwnedFont font = dialogFont(m_dpi, size);
        std::array<int, form::kControlCount> captions{};
        for (const ControlLayout& row : form::layoutTable()) {
            if (row.kind == ControlKind::Label)
                captions[indexOf(row.id)] = drawnTextWidth(screen, font.get(), wideFromUtf8(row.caption));
        }
        const auto widths = fittedLabelWidths(captions, m_dpi, m_bannerSize.cx, m_bannerSize.cy);
        if (widths || !m_font) {
            m_font = std::move(font);
            m_labelWidths = widths.value_or(std::array<int, form::kControlCount>{});
        }
        if (widths)
            break;
    }
    ReleaseDC(nullptr, screen);
}

PixelBox MainWindow::box(ControlId id) const
{
    PixelBox pixels = windowBox(id, m_dpi, m_bannerSize.cx, m_bannerSize.cy);
    if (m_labelWidths[indexOf(id)] > 0)
        pixels.width = m_labelWidths[indexOf(id)];
    return pixels;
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

RECT MainWindow::boxInClient(ControlId id) const
{
    const PixelBox pixels = controlBox(id, m_dpi, m_bannerSize.cx, m_bannerSize.cy);
    return {pixels.left, pixels.top, pixels.right(), pixels.bottom()};
}

HBRUSH MainWindow::brush(COLORREF colour)
{
    for (const auto& [known, handle] : m_brushes) {
        if (known == colour)
            return handle.get();
    }
    m_brushes.emplace_back(colour, OwnedBrush(CreateSolidBrush(colour)));
    return m_brushes.back().second.get();
}

HBITMAP MainWindow::art() const
{
    return usesLargeArt(m_dpi) && m_largeBanner ? m_largeBanner.get() : m_banner.get();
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
        const int frame = form::frameWidth(m_dpi);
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
        if (const auto id = controlOf(reinterpret_cast<HWND>(lParam)); id && !m_closing)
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
            restoreFocus();
        }
        return 0;
    case WM_SETFOCUS:
        restoreFocus();
        return 0;
    case kGetDpiScaledSize: {
        // The size at the new dpi is the table's, not this one stretched.
        auto* size = reinterpret_cast<SIZE*>(lParam);
        size->cx = form::windowWidth(static_cast<int>(wParam));
        size->cy = form::windowHeight(static_cast<int>(wParam));
        return TRUE;
    }
    case WM_DPICHANGED:
        changeDpi(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
        return 0;
    case WM_CLOSE:
        // Hiding the window takes the focus out of a list's text field
        // before WM_DESTROY: from here on nothing reaches the form.
        m_closing = true;
        DestroyWindow(m_window);
        return 0;
    case WM_DESTROY:
        m_closing = true;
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
    // GetWindowDC's DC is given back, not deleted.
    RECT outer{};
    GetWindowRect(m_window, &outer);
    OffsetRect(&outer, -outer.left, -outer.top);
    paintDialogFrame(dc, outer, m_dpi);
    ReleaseDC(m_window, dc);
}

void MainWindow::paintBanner(HDC dc, const RECT& area)
{
    // What the table stacks in front (the notice) is left to show through.
    const SavedDcState saved(dc);
    for (const PixelBox& part : coveredParts(ControlId::Image1, m_dpi, m_bannerSize.cx, m_bannerSize.cy))
        ExcludeClipRect(dc, area.left + part.left, area.top + part.top, area.left + part.right(),
                        area.top + part.bottom());
    paintArt(dc, art(), area);
}

void MainWindow::paintClient(HDC dc)
{
    // The window does not clip its children: the captions have no
    // background of their own and show what is painted here, the black and
    // the banner. Around the opaque controls only, so they do not flicker.
    const SavedDcState saved(dc);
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
        if (code == BN_CLICKED || code == BN_DOUBLECLICKED)
            m_form.click(id);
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
            m_form.textBox(id)->userEdit(utf8FromWide(windowText(control(id))));
        return;
    case ControlKind::OptionButton:
        if ((code == BN_CLICKED || code == BN_DOUBLECLICKED) && m_writing == 0 && !m_tabbing)
            m_form.option(id)->userSelect();
        return;
    case ControlKind::Label:
    case ControlKind::Image:
        return;
    }
}

void MainWindow::openDroppedFile(HDROP drop)
{
    std::vector<files::Path> names(DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0));
    for (UINT i = 0; i < names.size(); ++i) {
        std::wstring name(DragQueryFileW(drop, i, nullptr, 0) + 1, L'\0');
        name.resize(DragQueryFileW(drop, i, name.data(), static_cast<UINT>(name.size())));
        names[i] = files::Path(std::move(name));
    }
    DragFinish(drop);
    const std::optional<files::Path> save = form::droppedSave(names);
    if (!save || m_closing)
        return;
    // The player goes on in this window, not in the one the file came from.
    SetForegroundWindow(m_window);
    m_form.Form_OLEDragDrop(*save);
}

void MainWindow::changeDpi(int dpi, const RECT& suggested)
{
    m_dpi = dpi;
    loadIcons();
    loadArt();
    layOut();
    SetWindowPos(m_window, nullptr, suggested.left, suggested.top, form::windowWidth(dpi), form::windowHeight(dpi),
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
    if (control(id) == nullptr || m_closing)
        return;
    switch (form::layoutOf(id).kind) {
    case ControlKind::ComboBox: showList(id); break;
    case ControlKind::TextBox: showKills(); break;
    case ControlKind::OptionButton: showOptions(); break;
    case ControlKind::Label: showLabel(id); break;
    case ControlKind::PushButton:
    case ControlKind::Image: break;
    }
}

void MainWindow::showList(ControlId id)
{
    const form::ListControl& list = *m_form.list(id);
    HWND window = control(id);
    const Writing writing(m_writing);
    const std::size_t at = indexOf(id);
    if (m_itemsShown[at] != list.itemsVersion()) {
        const std::vector<form::ListControl::Item>& items = list.items();
        std::vector<std::string>& shown = m_shownTexts[at];
        const ListUpdate update = listUpdate(shown, items);
        if (update.clear) {
            SendMessageW(window, CB_RESETCONTENT, 0, 0);
            shown.clear();
        }
        for (std::size_t i = update.firstAdded; i < items.size(); ++i) {
            SendMessageW(window, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wideFromUtf8(items[i].text).c_str()));
            shown.push_back(items[i].text);
        }
        m_itemsShown[at] = list.itemsVersion();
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
    const std::wstring text = wideFromUtf8(m_form.textBox(ControlId::txtKills)->Text());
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
        const bool selected = m_form.option(id)->Value();
        SendMessageW(window, BM_SETCHECK, selected ? BST_CHECKED : BST_UNCHECKED, 0);
        // Tab enters the pair at the selected option (the first when none is).
        const bool tabStop = selected || (noneSelected && id == ControlId::opMale);
        LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
        style = tabStop ? (style | WS_TABSTOP) : (style & ~static_cast<LONG_PTR>(WS_TABSTOP));
        SetWindowLongPtrW(window, GWL_STYLE, style);
    }
}

void MainWindow::showLabel(ControlId id)
{
    const form::LabelControl& label = *m_form.label(id);
    HWND window = control(id);
    bool redraw = false;
    const std::wstring caption = wideFromUtf8(label.Caption());
    if (windowText(window) != caption) {
        // Hidden while the text changes: the old text is not painted over.
        SendMessageW(window, WM_SETREDRAW, FALSE, 0);
        SetWindowTextW(window, caption.c_str());
        SendMessageW(window, WM_SETREDRAW, TRUE, 0);
        redraw = true;
    }
    // Its own style: the window itself may not be shown yet.
    const bool visible = label.Visible();
    if (((GetWindowLongPtrW(window, GWL_STYLE) & WS_VISIBLE) != 0) != visible) {
        ShowWindow(window, visible ? SW_SHOWNA : SW_HIDE);
        redraw = true;
    }
    if (redraw)
        redrawBehind(window);
    // The whole path, for a screen reader.
    if (!label.FullPath().empty())
        m_annotations.setDescription(window, label.FullPath().native());
}

void MainWindow::restoreFocus()
{
    if (m_closing)
        return;
    SetFocus(m_lastFocus != nullptr && IsWindow(m_lastFocus) ? m_lastFocus : control(form::kFirstFocus));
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
            m_form.option(*id)->userSelect();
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
