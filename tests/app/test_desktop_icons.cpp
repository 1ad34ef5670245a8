#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QTest>

#include "qtview/main_window.h"

namespace {

// Premultiplied, as a pixmap holds pixels: an icon's pixels and its file's
// are then the same however the file stored them.
QImage premultiplied(const QImage& image)
{
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// The desktop's icon of the given size, as installed in the icon theme.
QImage themeIcon(int size)
{
    return premultiplied(
        QImage(QStringLiteral(PILOTEDIT_SOURCE_DIR "/data/icons/pilotedit-%1.png").arg(size), "PNG"));
}

// The Windows program's icon: its images by size, as Explorer, Alt+Tab and
// the task manager choose among them.
QMap<int, QImage> windowsIcon()
{
    QImageReader reader(QStringLiteral(PILOTEDIT_SOURCE_DIR "/resources/pilotedit-windows.ico"), "ICO");
    QMap<int, QImage> images;
    for (int i = 0; i < reader.imageCount() && reader.jumpToImage(i); ++i) {
        const QImage image = reader.read();
        images.insert(image.width(), premultiplied(image));
    }
    return images;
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

// How far a rendition is from the 32 px pixel art, both brought to the
// smaller of their sizes: the mean over the pixels of the largest channel
// difference, 0 to 255.
double meanDifference(const QImage& rendition, const QImage& art)
{
    const int side = qMin(rendition.width(), art.width());
    auto scaled = [side](const QImage& image) {
        return image.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    };
    const QImage a = scaled(rendition);
    const QImage e = scaled(art);
    double total = 0;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = e.pixel(x, y);
            total += qMax(qMax(qAbs(qRed(p) - qRed(q)), qAbs(qGreen(p) - qGreen(q))),
                          qMax(qAbs(qBlue(p) - qBlue(q)), qAbs(qAlpha(p) - qAlpha(q))));
        }
    }
    return total / (side * side);
}

} // namespace

class TestDesktopIcons : public QObject
{
    Q_OBJECT

private slots:
    void windowIconIsTheThemeIcon_data();
    void windowIconIsTheThemeIcon();
    void windowsIconHasThePixelArtAt32();
    void renditionsAreTheSameArt_data();
    void renditionsAreTheSameArt();
};

// The window's pixels are the theme's 32 and 64 px icons, taken out of them
// when the program was built, so the task bar and the menu show one icon.
void TestDesktopIcons::windowIconIsTheThemeIcon_data()
{
    QTest::addColumn<int>("size");
    for (int size : {32, 64})
        QTest::addRow("%d px", size) << size;
}

void TestDesktopIcons::windowIconIsTheThemeIcon()
{
    QFETCH(int, size);
    const QImage theme = themeIcon(size);
    QCOMPARE(theme.size(), QSize(size, size));
    pilotedit::qtview::MainWindow window;
    QCOMPARE(window.windowIcon().availableSizes(), QList<QSize>({QSize(32, 32), QSize(64, 64)}));
    compareArt(premultiplied(window.windowIcon().pixmap(QSize(size, size)).toImage()), theme);
}

// Both programs show the same pixel art where Windows takes the 32 px image.
void TestDesktopIcons::windowsIconHasThePixelArtAt32()
{
    const QMap<int, QImage> images = windowsIcon();
    QCOMPARE(images.keys(), QList<int>({16, 32, 48, 256}));
    compareArt(images.value(32), themeIcon(32));
}

// The other sizes are the same drawing made again for their size. Brought
// to a common size, a rendition differs from the pixel art only along the
// edges of its shapes: about 15 of 255 on average, where the same drawing
// upside down is about 62 off.
void TestDesktopIcons::renditionsAreTheSameArt_data()
{
    QTest::addColumn<QImage>("rendition");
    QTest::addColumn<int>("size");
    for (int size : {64, 128, 256})
        QTest::addRow("theme %d px", size) << themeIcon(size) << size;
    const QMap<int, QImage> windows = windowsIcon();
    for (int size : {16, 48, 256})
        QTest::addRow("Windows %d px", size) << windows.value(size) << size;
}

void TestDesktopIcons::renditionsAreTheSameArt()
{
    QFETCH(QImage, rendition);
    QFETCH(int, size);
    QCOMPARE(rendition.size(), QSize(size, size));
    const QImage art = themeIcon(32);
    const double mean = meanDifference(rendition, art);
    QVERIFY2(mean < 35, qPrintable(QStringLiteral("mean difference %1").arg(mean)));
}

QTEST_MAIN(TestDesktopIcons)
#include "test_desktop_icons.moc"
