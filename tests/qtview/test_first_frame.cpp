// A file named at start (or dropped) opens only after the window's first
// frame, so that the error box of a refused one maps after the window.
#include <QtTest>

#include <QPaintEvent>
#include <QWidget>

#include "qtview/first_frame.h"

namespace {

// Counts its paints, and what had been painted when the action ran.
class PaintCounter : public QWidget
{
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

} // namespace

class TestFirstFrame : public QObject
{
    Q_OBJECT

private slots:
    void waitsForTheFirstPaint();
    void runsFromTheEventLoopOnceShown();
};

// Called as the program calls it, right after show(): not before the
// window is painted, however long the wait; then once, and only once.
void TestFirstFrame::waitsForTheFirstPaint()
{
    PaintCounter window;
    window.resize(120, 80);
    int runs = 0;
    int paintsAtRun = -1;
    pilotedit::qtview::afterFirstFrame(&window, [&] {
        ++runs;
        paintsAtRun = window.paints;
    });
    QTest::qWait(100);
    QCOMPARE(runs, 0);

    window.show();
    QCOMPARE(runs, 0);
    QTRY_COMPARE(runs, 1);
    QVERIFY(paintsAtRun >= 1);
    window.update();
    QTest::qWait(100);
    QCOMPARE(runs, 1);
}

// A window on screen (a drop): from the event loop, never inside the
// caller's event.
void TestFirstFrame::runsFromTheEventLoopOnceShown()
{
    PaintCounter window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    bool ran = false;
    pilotedit::qtview::afterFirstFrame(&window, [&] { ran = true; });
    QVERIFY(!ran);
    QTRY_VERIFY(ran);
}

QTEST_MAIN(TestFirstFrame)
#include "test_first_frame.moc"
