#include <QIcon>
#include <QImage>
#include <QTest>

#include "qtview/main_window.h"

namespace {

QImage argb(const QImage& image)
{
    return image.convertToFormat(QImage::Format_ARGB32);
}

// The window's icon as the game-era .ico holds it.
QImage icoArt()
{
    return argb(QImage(QStringLiteral(PILOTEDIT_SOURCE_DIR "/resources/pilotedit.ico"), "ICO"));
}

QString iconFile(int size)
{
    return QStringLiteral(PILOTEDIT_SOURCE_DIR "/data/icons/pilotedit-%1.png").arg(size);
}

// Pixel for pixel, where either is visible: a transparent pixel has no colour.
void compareArt(const QImage& actual, const QImage& expected)
{
    QCOMPARE(actual.size(), expected.size());
    for (int y = 0; y < expected.height(); ++y) {
        for (int x = 0; x < expected.width(); ++x) {
            const QRgb a = actual.pixel(x, y);
            const QRgb e = expected.pixel(x, y);
            QCOMPARE(qAlpha(a), qAlpha(e));
            if (qAlpha(e) != 0)
                QCOMPARE(a, e);
        }
    }
}

} // namespace

class TestDesktopIcons : public QObject
{
    Q_OBJECT

private slots:
    void windowIconIsTheIcoArt();
    void windowIconAtTwiceTheSizeIsThePng();
    void themeIcon32IsTheIcoArt();
    void largerIconsAreTheSameArt_data();
    void largerIconsAreTheSameArt();
};

void TestDesktopIcons::windowIconIsTheIcoArt()
{
    const QImage ico = icoArt();
    QCOMPARE(ico.size(), QSize(32, 32));
    pilotedit::qtview::MainWindow window;
    compareArt(argb(window.windowIcon().pixmap(QSize(32, 32)).toImage()), ico);
}

// The window's pixels for screens of two device pixels per pixel are the
// 64 px icon's, taken out of it when the program was built: the same once
// premultiplied, as a pixmap holds them.
void TestDesktopIcons::windowIconAtTwiceTheSizeIsThePng()
{
    auto premultiplied = [](const QImage& image) {
        return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    };
    const QImage png = premultiplied(QImage(iconFile(64), "PNG"));
    QCOMPARE(png.size(), QSize(64, 64));
    pilotedit::qtview::MainWindow window;
    QCOMPARE(window.windowIcon().availableSizes(), QList<QSize>({QSize(32, 32), QSize(64, 64)}));
    compareArt(premultiplied(window.windowIcon().pixmap(QSize(64, 64)).toImage()), png);
}

void TestDesktopIcons::themeIcon32IsTheIcoArt()
{
    compareArt(argb(QImage(iconFile(32), "PNG")), icoArt());
}

void TestDesktopIcons::largerIconsAreTheSameArt_data()
{
    QTest::addColumn<int>("size");
    for (int size : {64, 128, 256})
        QTest::addRow("%d px", size) << size;
}

void TestDesktopIcons::largerIconsAreTheSameArt()
{
    QFETCH(int, size);
    const QImage big = argb(QImage(iconFile(size), "PNG"));
    QCOMPARE(big.size(), QSize(size, size));

    // Brought down to 32 px, a rendition of the same drawing differs from
    // the pixel art only along the edges of its shapes: about 15 of 255 on
    // average, where the same drawing upside down is about 62 off.
    const QImage small = argb(big.scaled(32, 32, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    const QImage ico = icoArt();
    double total = 0;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const QRgb a = small.pixel(x, y);
            const QRgb e = ico.pixel(x, y);
            // Colours weighted by their alpha: a transparent pixel has none.
            auto channel = [&](int (*part)(QRgb)) {
                return qAbs(part(a) * qAlpha(a) - part(e) * qAlpha(e)) / 255.0;
            };
            total += qMax(qMax(channel(qRed), channel(qGreen)),
                          qMax(channel(qBlue), double(qAbs(qAlpha(a) - qAlpha(e)))));
        }
    }
    const double mean = total / (32 * 32);
    QVERIFY2(mean < 35, qPrintable(QStringLiteral("mean difference %1").arg(mean)));
}

QTEST_MAIN(TestDesktopIcons)
#include "test_desktop_icons.moc"
