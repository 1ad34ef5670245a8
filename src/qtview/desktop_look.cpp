#include "qtview/desktop_look.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QPainter>
#include <QStyle>
#include <QStyleFactory>
#include <QTransform>

#include <cmath>

#include "qtview/qt_conversions.h"

namespace pilotedit::qtview {

namespace {
const QColor kBlack = qtColour(form::kBlack);
const QColor kWhite = qtColour(form::kWhite);
const QColor kLightGrey = qtColour(form::kLightGrey);
const QColor kDarkGrey = qtColour(form::kDarkGrey);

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
    // The table's rings, from the outside in. The top-left colour owns the
    // top-left corner, the bottom-right colour the other three.
    const auto& rings = form::kFrameRings;

    // Each ring is one pixel wide at any scale. Its edges go to whole device
    // pixels, halves rounding up as Qt rounds its own fills, so at 1.5 the
    // rings take 2, 1 and 2 device pixels with no gap or overlap and meet the
    // client area where its fill starts. Assumes a painter that only scales
    // and moves, as a widget's does.
    const QTransform toDevice = painter.deviceTransform();
    const QTransform toLogical = toDevice.inverted();
    struct Edges // device pixels, right and bottom exclusive
    {
        int left, top, right, bottom;
    };
    auto deviceEdges = [&](int inset) {
        const QRectF r = toDevice.mapRect(QRectF(outer).adjusted(inset, inset, -inset, -inset));
        auto round = [](qreal v) { return int(std::floor(v + 0.5)); };
        return Edges{round(r.left()), round(r.top()), round(r.right()), round(r.bottom())};
    };
    auto fill = [&](int left, int top, int right, int bottom, const QColor& colour) {
        if (left < right && top < bottom)
            painter.fillRect(toLogical.mapRect(QRectF(left, top, right - left, bottom - top)),
                             colour);
    };

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (int k = 0; k < kDialogFrameWidth; ++k) {
        const Edges o = deviceEdges(k);
        const Edges i = deviceEdges(k + 1);
        const QColor topLeft = qtColour(rings[k].topLeft);
        const QColor bottomRight = qtColour(rings[k].bottomRight);
        fill(o.left, o.top, i.right, i.top, topLeft);            // top
        fill(o.left, i.top, i.left, i.bottom, topLeft);          // left
        fill(o.left, i.bottom, i.right, o.bottom, bottomRight);  // bottom
        fill(i.right, o.top, o.right, o.bottom, bottomRight);    // right
    }
    painter.restore();
}

} // namespace pilotedit::qtview
