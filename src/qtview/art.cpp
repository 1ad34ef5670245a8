#include "art.h"

#include <QImage>
#include <QResource>
#include <QtEndian>

#include <cstdint>
#include <utility>

#include "art_pixels.h"

// The large banner lives in a static library, so its resources are
// registered by hand (outside any namespace, as the macro requires).
static void registerArtResources()
{
    Q_INIT_RESOURCE(pilotedit);
}

namespace pilotedit::qtview {
namespace {

// A pixmap over pixels built into the program (art_pixels.h), read straight
// from its pages: kept in their own format, they are neither converted nor
// copied, for the pixmap or later for the window system.
QPixmap builtInArt(const std::uint32_t* pixels, int width, int height, QImage::Format format)
{
    const QImage image(reinterpret_cast<const uchar*>(pixels), width, height, format);
    return QPixmap::fromImage(image, Qt::NoFormatConversion);
}

// The banner as most screens show it.
QPixmap bannerArt()
{
    return builtInArt(kBannerPixels.rgb, kBannerPixels.width, kBannerPixels.height, QImage::Format_RGB32);
}

// The banner at twice the size, packed in the resources: a 24-bit
// uncompressed BMP (the art tests hold it to that) read as such, as Qt's
// reader would first scan its image plugins.
QPixmap largeBannerArt()
{
    const QByteArray bmp = QResource(QStringLiteral(":/banner@2x.bmp")).uncompressedData();
    const auto* bytes = reinterpret_cast<const uchar*>(bmp.constData());
    auto number = [&](int at) {
        return qFromLittleEndian<qint32>(bytes + at);
    };
    constexpr int kHeaderSize = 54;
    if (bmp.size() < kHeaderSize || !bmp.startsWith("BM") || qFromLittleEndian<quint16>(bytes + 28) != 24
        || number(30) != 0)
        return {};
    const int offset = number(10);
    const int width = number(18);
    const int height = number(22); // rows from the bottom up
    const qsizetype stride = (qsizetype(width) * 3 + 3) & ~qsizetype(3);
    if (width <= 0 || height <= 0 || offset < kHeaderSize || offset + stride * height > bmp.size())
        return {};
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        const uchar* in = bytes + offset + stride * (height - 1 - y);
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x, in += 3)
            out[x] = qRgb(in[2], in[1], in[0]);
    }
    return QPixmap::fromImage(std::move(image));
}

} // namespace

void registerArt()
{
    registerArtResources();
}

// Unpremultiplied, as the window system takes it.
QIcon iconArt()
{
    QIcon icon;
    for (const IconPixels& art : kWindowIconPixels)
        icon.addPixmap(builtInArt(art.argb, art.size, art.size, QImage::Format_ARGB32));
    return icon;
}

Banner::Banner(QWidget* parent)
    : QLabel(parent)
{
    showArtFor(devicePixelRatio());
}

void Banner::paintEvent(QPaintEvent* event)
{
    showArtFor(devicePixelRatio());
    QLabel::paintEvent(event);
}

void Banner::showArtFor(qreal ratio)
{
    const bool large = ratio > 1;
    if (!pixmap().isNull() && large == m_large)
        return;
    m_large = large;
    if (!large) {
        setPixmap(bannerArt());
        return;
    }
    QPixmap art = largeBannerArt();
    art.setDevicePixelRatio(2);
    setPixmap(art);
}

} // namespace pilotedit::qtview
