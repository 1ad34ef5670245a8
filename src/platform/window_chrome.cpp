#include "platform/window_chrome.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

#if defined(PILOTEDIT_HAVE_XCB)
#include <xcb/xcb.h>

#include <cstring>
#endif

#include <cstdlib>
#include <vector>

namespace pilotedit::platform {

namespace {
const QColor kBlack(0, 0, 0);
const QColor kWhite(255, 255, 255);
const QColor kLightGrey(192, 192, 192);
const QColor kDarkGrey(128, 128, 128);

// The portable build carries the dialog font in share/pilotedit/fonts
// beside its bin folder, for systems that lack it; a font the system has
// wins. Elsewhere the folder does not exist and nothing is added.
void addBundledFont(const QString& family)
{
    const QDir fonts(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/pilotedit/fonts"));
    if (!fonts.exists() || QFontDatabase::hasFamily(family))
        return;
    const QStringList files = fonts.entryList({QStringLiteral("*.otf"), QStringLiteral("*.ttf")}, QDir::Files);
    for (const QString& file : files)
        QFontDatabase::addApplicationFont(fonts.filePath(file));
}
} // namespace

QFont dialogFont()
{
    QFont font;
    // Narrow faces first: the captions were laid out for a narrow 8-point
    // dialog font and are cut off at their boxes' edges.
    font.setFamilies({QStringLiteral("Nimbus Sans"), QStringLiteral("DejaVu Sans Condensed"),
                      QStringLiteral("Liberation Sans"), QStringLiteral("Sans Serif")});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(8);
    font.setWeight(QFont::Normal);
    return font;
}

QPalette classicPalette()
{
    QPalette palette;
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Window, kLightGrey);
        palette.setColor(group, QPalette::WindowText, kBlack);
        palette.setColor(group, QPalette::Base, kWhite);
        palette.setColor(group, QPalette::AlternateBase, QColor(240, 240, 240));
        palette.setColor(group, QPalette::Text, kBlack);
        palette.setColor(group, QPalette::Button, kLightGrey);
        palette.setColor(group, QPalette::ButtonText, kBlack);
        palette.setColor(group, QPalette::BrightText, kWhite);
        palette.setColor(group, QPalette::Light, kWhite);
        palette.setColor(group, QPalette::Midlight, QColor(223, 223, 223));
        palette.setColor(group, QPalette::Mid, QColor(160, 160, 160));
        palette.setColor(group, QPalette::Dark, kDarkGrey);
        palette.setColor(group, QPalette::Shadow, kBlack);
        palette.setColor(group, QPalette::Highlight, QColor(0, 0, 128));
        palette.setColor(group, QPalette::HighlightedText, kWhite);
        palette.setColor(group, QPalette::ToolTipBase, QColor(255, 255, 225));
        palette.setColor(group, QPalette::ToolTipText, kBlack);
        palette.setColor(group, QPalette::PlaceholderText, kDarkGrey);
        palette.setColor(group, QPalette::Link, QColor(0, 0, 255));
        palette.setColor(group, QPalette::LinkVisited, QColor(128, 0, 128));
    }
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, kDarkGrey);
    return palette;
}

void applyDesktopLook()
{
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr)
        return;
    if (QApplication::style()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) != 0)
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    // main applies the look before the window exists, and the window again
    // for code that makes it alone: the second time finds nothing to change.
    const QPalette palette = classicPalette();
    if (QApplication::palette() != palette)
        QApplication::setPalette(palette);
    const QFont font = dialogFont();
    if (QApplication::font() != font) {
        addBundledFont(font.families().constFirst());
        QApplication::setFont(font);
    }
}

void paintDialogFrame(QPainter& painter, const QRect& outer)
{
    // Raised edge: light outer ring, white and dark grey inner ring, then
    // one ring of the button face.
    struct Ring
    {
        QColor topLeft;
        QColor bottomRight;
    };
    const Ring rings[kDialogFrameWidth] = {
        {kLightGrey, kBlack},
        {kWhite, kDarkGrey},
        {kLightGrey, kLightGrey},
    };
    QRect r = outer;
    for (const Ring& ring : rings) {
        painter.setPen(ring.topLeft);
        painter.drawLine(r.topLeft(), r.topRight());
        painter.drawLine(r.topLeft(), r.bottomLeft());
        painter.setPen(ring.bottomRight);
        painter.drawLine(r.bottomLeft(), r.bottomRight());
        painter.drawLine(r.topRight(), r.bottomRight());
        r.adjust(1, 1, -1, -1);
    }
}

void keepOffTaskbar(QWidget* window)
{
#if defined(PILOTEDIT_HAVE_XCB)
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || x11->connection() == nullptr)
        return;
    xcb_connection_t* connection = x11->connection();
    const auto windowId = static_cast<xcb_window_t>(window->winId());

    auto intern = [connection](const char* name) -> xcb_atom_t {
        const auto cookie = xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
        const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
        std::free(reply);
        return atom;
    };
    const xcb_atom_t state = intern("_NET_WM_STATE");
    const xcb_atom_t states[] = {intern("_NET_WM_STATE_SKIP_TASKBAR"),
                                 intern("_NET_WM_STATE_SKIP_PAGER")};
    if (state == XCB_ATOM_NONE || states[0] == XCB_ATOM_NONE || states[1] == XCB_ATOM_NONE)
        return;
    // On a window that is not yet mapped the property itself is the
    // request; Qt keeps atoms it finds there when it maps the window.
    xcb_change_property(connection, XCB_PROP_MODE_APPEND, windowId, state, XCB_ATOM_ATOM, 32, 2,
                        states);
    xcb_flush(connection);
#else
    (void)window;
#endif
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

} // namespace pilotedit::platform
