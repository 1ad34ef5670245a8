#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QScreen>
#include <QTest>

#include "bmp_header.h"
#include "qtview/main_window.h"

namespace {

QImage rgb(const QImage& image)
{
    return image.convertToFormat(QImage::Format_RGB32);
}

// One of the art files, by its path in the source tree.
QImage art(const QString& path)
{
    return QImage(QStringLiteral(PILOTEDIT_SOURCE_DIR "/") + path);
}

QScreen* screenNamed(const QString& name)
{
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen->name() == name)
            return screen;
    }
    return nullptr;
}

// What the banner control shows, in device pixels, above the lowest black
// band (where the notice label may overlap it).
QImage shownBanner(QLabel* image)
{
    const QImage shot = rgb(image->grab().toImage());
    return shot.copy(0, 0, shot.width(), shot.height() - qRound(10 * shot.devicePixelRatio()));
}

QImage bannerArt(int ratio)
{
    QImage image = rgb(art(ratio == 1 ? "resources/banner.bmp" : "resources/banner@2x.bmp"));
    image = image.copy(0, 0, image.width(), image.height() - 10 * ratio);
    image.setDevicePixelRatio(ratio);
    return image;
}

} // namespace

class TestHiDpiArt : public QObject
{
    Q_OBJECT

public:
    // Screens side by side with one, two and one and a half device pixels
    // per pixel, scaled by their dpi (96, 192, 144): Qt 6.8 no longer gives
    // a window the ratio of the screen file's "dpr" key.
    static void initMain()
    {
        qputenv("QT_QPA_PLATFORM",
                "offscreen:configfile=" PILOTEDIT_SOURCE_DIR "/tests/qtview/hidpi_screens.json");
    }

private slots:
    void artAtTwiceTheSize();
    void windowTakesTheArtForItsScreen_data();
    void windowTakesTheArtForItsScreen();
    void bannerFollowsTheWindowToAnotherScreen();
};

void TestHiDpiArt::artAtTwiceTheSize()
{
    QFile file(QStringLiteral(PILOTEDIT_SOURCE_DIR "/resources/banner@2x.bmp"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bmp = file.readAll();
    const BmpHeader header = bmpHeader(bmp);
    QCOMPARE(header.magic, QByteArray("BM"));
    QCOMPARE(header.width, 558u);
    QCOMPARE(header.height, 132u);
    QCOMPARE(header.bitsPerPixel, quint16(24));
    QCOMPARE(header.compression, 0u); // uncompressed

    const QImage small = rgb(art("resources/banner.bmp"));
    const QImage large = rgb(art("resources/banner@2x.bmp"));
    QCOMPARE(large.size(), small.size() * 2);
    QCOMPARE(art("data/icons/pilotedit-64.png").size(), art("data/icons/pilotedit-32.png").size() * 2);

    // Black where the 1x banner is: a two-pixel border and the lowest 20 rows.
    for (int y = 0; y < large.height(); ++y) {
        for (int x = 0; x < large.width(); ++x) {
            const bool edge = x < 2 || x >= large.width() - 2 || y < 2 || y >= large.height() - 20;
            if (edge)
                QCOMPARE(large.pixel(x, y), qRgb(0, 0, 0));
        }
    }

    // The same drawing: each 2 x 2 block averages to about the 1x pixel. The
    // art is within half a level on average; moved by one pixel it is about
    // 15 off.
    double total = 0;
    for (int y = 0; y < small.height(); ++y) {
        for (int x = 0; x < small.width(); ++x) {
            int worst = 0;
            for (const int shift : {16, 8, 0}) { // red, green, blue
                auto level = [shift](QRgb pixel) { return int(pixel >> shift & 0xff); };
                const int sum = level(large.pixel(2 * x, 2 * y)) + level(large.pixel(2 * x + 1, 2 * y))
                                + level(large.pixel(2 * x, 2 * y + 1))
                                + level(large.pixel(2 * x + 1, 2 * y + 1));
                worst = qMax(worst, qAbs(sum - 4 * level(small.pixel(x, y))));
            }
            total += worst / 4.0;
        }
    }
    const double mean = total / (small.width() * small.height());
    QVERIFY2(mean < 3, qPrintable(QStringLiteral("mean difference %1").arg(mean)));
}

void TestHiDpiArt::windowTakesTheArtForItsScreen_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<qreal>("screenRatio");
    QTest::addColumn<int>("ratio"); // the art's
    QTest::addColumn<QString>("icon");
    QTest::newRow("1x") << "one" << 1.0 << 1 << "data/icons/pilotedit-32.png";
    QTest::newRow("2x") << "two" << 2.0 << 2 << "data/icons/pilotedit-64.png";
    // Drawn from the larger art, which Qt scales down.
    QTest::newRow("1.5x") << "one and a half" << 1.5 << 2 << "";
}

void TestHiDpiArt::windowTakesTheArtForItsScreen()
{
    QFETCH(QString, screen);
    QFETCH(qreal, screenRatio);
    QFETCH(int, ratio);
    QFETCH(QString, icon);
    QScreen* target = screenNamed(screen);
    QVERIFY(target != nullptr);

    pilotedit::qtview::MainWindow window;
    window.setScreen(target);
    window.move(target->geometry().topLeft() + QPoint(50, 50));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.devicePixelRatio(), screenRatio);

    auto* image = window.findChild<QLabel*>(QStringLiteral("Image1"));
    QVERIFY(image != nullptr);
    QCOMPARE(image->geometry(), QRect(25, 6, 279, 66));
    QCOMPARE(image->pixmap().devicePixelRatio(), qreal(ratio));
    const QPixmap shownIcon = window.windowIcon().pixmap(QSize(32, 32), screenRatio);
    QCOMPARE(shownIcon.size(), QSize(32, 32) * screenRatio);
    if (screenRatio != ratio)
        return; // scaled from the larger art: no picture to match pixel for pixel

    QCOMPARE(shownBanner(image), bannerArt(ratio));
    // Premultiplied, as a pixmap keeps it.
    QImage iconArt = art(icon).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    iconArt.setDevicePixelRatio(ratio);
    QCOMPARE(shownIcon.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied), iconArt);
}

void TestHiDpiArt::bannerFollowsTheWindowToAnotherScreen()
{
    QScreen* one = screenNamed(QStringLiteral("one"));
    QScreen* two = screenNamed(QStringLiteral("two"));
    QVERIFY(one != nullptr && two != nullptr);

    pilotedit::qtview::MainWindow window;
    window.setScreen(one);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* image = window.findChild<QLabel*>(QStringLiteral("Image1"));
    QCOMPARE(shownBanner(image), bannerArt(1));

    const struct
    {
        QScreen* screen;
        int ratio;
    } moves[] = {{two, 2}, {one, 1}};
    for (const auto& move : moves) {
        window.setScreen(move.screen);
        window.move(move.screen->geometry().topLeft() + QPoint(50, 50));
        QTRY_COMPARE(image->pixmap().devicePixelRatio(), qreal(move.ratio));
        QCOMPARE(shownBanner(image), bannerArt(move.ratio));
    }
}

QTEST_MAIN(TestHiDpiArt)
#include "test_hidpi_art.moc"
