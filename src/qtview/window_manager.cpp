#include "qtview/window_manager.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QThread>
#include <QWidget>
#include <QWindow>

#if defined(PILOTEDIT_HAVE_XCB)
#include <xcb/xcb.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#endif

namespace pilotedit::qtview {

namespace {

bool onPlatform(const char* name)
{
    return QGuiApplication::platformName() == QLatin1String(name);
}

#if defined(PILOTEDIT_HAVE_XCB)
// The X connection when the application runs on xcb, else null.
xcb_connection_t* x11Connection()
{
    if (!onPlatform("xcb"))
        return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->connection() : nullptr;
}

// The atoms of the names, asked for together: one round trip to the
// server instead of one for each.
template <std::size_t N>
std::array<xcb_atom_t, N> internAtoms(xcb_connection_t* connection, const char* const (&names)[N])
{
    std::array<xcb_intern_atom_cookie_t, N> cookies{};
    for (std::size_t i = 0; i < N; ++i) {
        cookies[i] = xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(names[i])),
                                     names[i]);
    }
    std::array<xcb_atom_t, N> atoms{};
    for (std::size_t i = 0; i < N; ++i) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookies[i], nullptr);
        atoms[i] = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
        std::free(reply);
    }
    return atoms;
}

xcb_atom_t internAtom(xcb_connection_t* connection, const char* name)
{
    const char* const names[] = {name};
    return internAtoms(connection, names)[0];
}

xcb_window_t rootOf(xcb_connection_t* connection)
{
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    return screen != nullptr ? screen->root : xcb_window_t{XCB_WINDOW_NONE};
}

// Qt scales around each screen's top-left corner, which it keeps in device
// pixels: logical = origin + (device - origin) / ratio.
QPointF screenOrigin(const QWidget* window)
{
    const QScreen* screen = window->screen();
    return screen != nullptr ? QPointF(screen->geometry().topLeft()) : QPointF();
}

QPointF toDevicePixels(const QWidget* window, const QPointF& logical)
{
    const QPointF origin = screenOrigin(window);
    return origin + (logical - origin) * window->devicePixelRatioF();
}

QPointF toLogicalPixels(const QWidget* window, const QPointF& device)
{
    const QPointF origin = screenOrigin(window);
    return origin + (device - origin) / window->devicePixelRatioF();
}
#endif

} // namespace

void keepOffTaskbar(QWidget* window)
{
#if defined(PILOTEDIT_HAVE_XCB)
    xcb_connection_t* connection = x11Connection();
    if (connection == nullptr)
        return;
    const auto windowId = static_cast<xcb_window_t>(window->winId());
    // Skip-taskbar and skip-pager keep the window off the task bar. Window
    // managers leave such windows out of Alt+Tab too (xfwm4, openbox),
    // except modal ones, so the window also says it is modal; it has no
    // parent to be modal for, so nothing is blocked by it. KWin keeps
    // every dialog in Alt+Tab, openbox cycles to modal dialogs, and mutter
    // puts the window on its task bar whatever it asks, as the price of
    // Alt+Tab there. The window is a dialog (Qt::Dialog) for the same
    // reason: KWin and openbox skip utility and plain skip-taskbar windows.
    const char* const names[] = {"_NET_WM_STATE", "_NET_WM_STATE_SKIP_TASKBAR",
                                 "_NET_WM_STATE_SKIP_PAGER", "_NET_WM_STATE_MODAL"};
    const auto atoms = internAtoms(connection, names);
    for (const xcb_atom_t atom : atoms) {
        if (atom == XCB_ATOM_NONE)
            return;
    }
    const xcb_atom_t state = atoms[0];
    const xcb_atom_t* const states = atoms.data() + 1;
    const std::size_t stateCount = atoms.size() - 1;
    // On a window that is not yet mapped the property itself is the
    // request; Qt keeps atoms it finds there when it maps the window.
    xcb_change_property(connection, XCB_PROP_MODE_APPEND, windowId, state, XCB_ATOM_ATOM, 32,
                        static_cast<uint32_t>(stateCount), states);
    xcb_flush(connection);
#else
    (void)window;
#endif
}

void syncWindowPosition(QWidget* window)
{
#if defined(PILOTEDIT_HAVE_XCB)
    xcb_connection_t* connection = x11Connection();
    // Until the window manager has mapped the window, the server still has
    // it where it was made, not where it will be.
    if (connection == nullptr || window == nullptr || !window->isWindow()
        || window->windowHandle() == nullptr || !window->windowHandle()->isExposed())
        return;
    QWindow* handle = window->windowHandle();
    const auto windowId = static_cast<xcb_window_t>(handle->winId());
    const auto cookie = xcb_translate_coordinates(connection, windowId, rootOf(connection), 0, 0);
    xcb_translate_coordinates_reply_t* reply =
        xcb_translate_coordinates_reply(connection, cookie, nullptr);
    if (reply == nullptr)
        return;
    const QPoint device(reply->dst_x, reply->dst_y);
    std::free(reply);
    const QPoint actual = toLogicalPixels(window, device).toPoint();
    if (handle->position() == actual)
        return;
    // Tell Qt where the window is the way window managers do after moving a
    // frame: a synthetic ConfigureNotify, whose position Qt takes as given.
    const QSize size = (QSizeF(handle->size()) * window->devicePixelRatioF()).toSize();
    xcb_configure_notify_event_t notify{};
    notify.response_type = XCB_CONFIGURE_NOTIFY;
    notify.event = windowId;
    notify.window = windowId;
    notify.above_sibling = XCB_WINDOW_NONE;
    notify.x = static_cast<std::int16_t>(device.x());
    notify.y = static_cast<std::int16_t>(device.y());
    notify.width = static_cast<std::uint16_t>(size.width());
    notify.height = static_cast<std::uint16_t>(size.height());
    xcb_send_event(connection, 0, windowId, XCB_EVENT_MASK_STRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&notify));
    xcb_flush(connection);
    // Qt reads the event on its own thread; the caller places something
    // from the position next, so wait (briefly) until Qt has taken it.
    QDeadlineTimer deadline(250);
    while (handle->position() != actual && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        QThread::msleep(1);
    }
#else
    (void)window;
#endif
}

bool startWindowDrag(QWidget* window, const QPointF& pressGlobal)
{
#if defined(PILOTEDIT_HAVE_XCB)
    if (xcb_connection_t* connection = x11Connection()) {
        // Qt 6.4 would send the press as seen from a window position it may
        // have wrong; the press's own screen position needs no such guess.
        const xcb_atom_t moveResize = internAtom(connection, "_NET_WM_MOVERESIZE");
        if (moveResize == XCB_ATOM_NONE)
            return false;
        const QPoint device = toDevicePixels(window, pressGlobal).toPoint();
        constexpr std::uint32_t kMove = 8; // _NET_WM_MOVERESIZE_MOVE
        constexpr std::uint32_t kFromApplication = 1;
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = static_cast<xcb_window_t>(window->winId());
        message.type = moveResize;
        message.data.data32[0] = static_cast<std::uint32_t>(device.x());
        message.data.data32[1] = static_cast<std::uint32_t>(device.y());
        message.data.data32[2] = kMove;
        message.data.data32[3] = XCB_BUTTON_INDEX_1;
        message.data.data32[4] = kFromApplication;
        // The window manager can only take the pointer once we let it go.
        xcb_ungrab_pointer(connection, XCB_CURRENT_TIME);
        xcb_send_event(connection, 0, rootOf(connection),
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&message));
        xcb_flush(connection);
        return true;
    }
#endif
    (void)pressGlobal;
    // Wayland gives clients no other way to move their window.
    return window->windowHandle() != nullptr && window->windowHandle()->startSystemMove();
}

void returnFocusTo(QWidget* window)
{
    if (window == nullptr || !window->isVisible() || onPlatform("wayland"))
        return;
    window->activateWindow();
}

void centreOnScreen(QWidget* window)
{
    QScreen* screen = window->screen() != nullptr ? window->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return;
    const QRect area = screen->availableGeometry();
    const QSize size = window->frameGeometry().size();
    window->move(area.x() + (area.width() - size.width()) / 2,
                 area.y() + (area.height() - size.height()) / 2);
}

} // namespace pilotedit::qtview
