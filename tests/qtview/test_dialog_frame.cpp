#include <QImage>
#include <QPainter>
#include <QTest>

#include "qtview/desktop_look.h"

namespace {

// The frame as the window draws it at one device pixel per pixel, for a
// 7 x 7 outer rectangle: each ring's colours and which colour owns each
// corner. The middle cell stands for the whole inside, which the frame
// leaves alone. L light grey, W white, D dark grey, K black, . untouched.
const char* const kFrameAt1x[] = {
    "LLLLLLK",
    "LWWWWDK",
    "LWLLLDK",
    "LWL.LDK",
    "LWLLLDK",
    "LDDDDDK",
    "KKKKKKK",
};

const QRgb kUntouched = qRgb(255, 0, 255);

QRgb colourOf(char code)
{
    switch (code) {
    case 'L': return qRgb(192, 192, 192);
    case 'W': return qRgb(255, 255, 255);
    case 'D': return qRgb(128, 128, 128);
    case 'K': return qRgb(0, 0, 0);
    default: return kUntouched;
    }
}

// The column (or row) of the 7 x 7 picture a device coordinate falls in,
// given the device edges: outer, between the rings, inner, and the same on
// the far side. -1 outside the frame.
int cellOf(int at, const QList<int>& edges)
{
    if (at < edges.first() || at >= edges.last())
        return -1;
    int cell = 0;
    for (int k = 1; k < edges.size() - 1; ++k) {
        if (at >= edges[k])
            cell = k;
    }
    return cell;
}

QString colourName(QRgb rgb)
{
    return QStringLiteral("(%1, %2, %3)").arg(qRed(rgb)).arg(qGreen(rgb)).arg(qBlue(rgb));
}

} // namespace

class TestDialogFrame : public QObject
{
    Q_OBJECT

private slots:
    void ringsFillWholeDevicePixels_data();
    void ringsFillWholeDevicePixels();
};

void TestDialogFrame::ringsFillWholeDevicePixels_data()
{
    QTest::addColumn<qreal>("scale");
    QTest::addColumn<QRect>("outer");
    QTest::addColumn<QSize>("deviceSize");
    // Device coordinates where each ring starts and ends, left to right
    // (top to bottom): every ring is one pixel wide, rounded to whole
    // device pixels with halves going up.
    QTest::addColumn<QList<int>>("xEdges");
    QTest::addColumn<QList<int>>("yEdges");

    QTest::newRow("1x") << 1.0 << QRect(2, 2, 12, 10) << QSize(16, 14)
                        << QList<int>{2, 3, 4, 5, 11, 12, 13, 14}
                        << QList<int>{2, 3, 4, 5, 9, 10, 11, 12};
    // The window itself: rings of 2, 1 and 2 device pixels on every side,
    // the outer ones reaching the last device pixel of 499.5 x 451.5.
    QTest::newRow("1.5x window") << 1.5 << QRect(0, 0, 333, 301) << QSize(500, 452)
                                 << QList<int>{0, 2, 3, 5, 495, 497, 498, 500}
                                 << QList<int>{0, 2, 3, 5, 447, 449, 450, 452};
    // Moved by half a device pixel: 1, 2 and 1 device pixels.
    QTest::newRow("1.5x odd origin") << 1.5 << QRect(1, 1, 13, 11) << QSize(24, 21)
                                     << QList<int>{2, 3, 5, 6, 17, 18, 20, 21}
                                     << QList<int>{2, 3, 5, 6, 14, 15, 17, 18};
    QTest::newRow("2x") << 2.0 << QRect(1, 1, 13, 11) << QSize(32, 28)
                        << QList<int>{2, 4, 6, 8, 22, 24, 26, 28}
                        << QList<int>{2, 4, 6, 8, 18, 20, 22, 24};
}

// Every device pixel: the ring it lies in has that ring's colour for its
// side, the inside and everything outside the outer rectangle stay as they
// were.
void TestDialogFrame::ringsFillWholeDevicePixels()
{
    QFETCH(qreal, scale);
    QFETCH(QRect, outer);
    QFETCH(QSize, deviceSize);
    QFETCH(QList<int>, xEdges);
    QFETCH(QList<int>, yEdges);

    QImage image(deviceSize, QImage::Format_RGB32);
    image.setDevicePixelRatio(scale);
    image.fill(kUntouched);
    {
        QPainter painter(&image);
        pilotedit::qtview::paintDialogFrame(painter, outer);
    }

    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const int column = cellOf(x, xEdges);
            const int row = cellOf(y, yEdges);
            const QRgb expected =
                column < 0 || row < 0 ? kUntouched : colourOf(kFrameAt1x[row][column]);
            const QRgb actual = image.pixel(x, y);
            if (actual != expected) {
                QFAIL(qPrintable(QStringLiteral("device pixel (%1, %2) is %3, expected %4")
                                     .arg(x)
                                     .arg(y)
                                     .arg(colourName(actual), colourName(expected))));
            }
        }
    }
}

QTEST_MAIN(TestDialogFrame)
#include "test_dialog_frame.moc"
