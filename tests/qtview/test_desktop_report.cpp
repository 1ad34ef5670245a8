/*
 * Checks how a fatal error reaches the player on the desktop, using ShowError with the desktop
 * report hooks and showCriticalBox. Both tests arm a zero-delay timer before the call. The call
 * then blocks in a modal message box, and the timer reads the box from inside that box's event
 * loop and presses OK so the call can return. The first test swaps out the hook that ends the
 * program so the run survives. The second test checks which widget owns the box.
 */
#include <QtTest>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <optional>

#include "errors/fatal_report.h"
#include "qtview/desktop_report.h"

using namespace pilotedit;

class TestDesktopReport : public QObject
{
    Q_OBJECT

private slots:
    void showsCriticalBoxThenEnds();
    void boxBelongsToReportWindow();
};

void TestDesktopReport::showsCriticalBoxThenEnds()
{
    // Stays -1 unless the endProgram hook runs, so the final compare shows whether ShowError asked
    // to end at all.
    int exitStatus = -1;
    ReportHooks hooks = qtview::desktopReportHooks();
    // Replaces the desktop ending with a recorder, so the exit status can be checked and the test
    // process keeps running.
    hooks.endProgram = [&](int status) { exitStatus = status; };
    hooks.writeToStderr = false;
    setReportHooks(std::move(hooks));
    resetErrorReport();

    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttons = 0;
    bool okIsDefault = false;
    // Fires only once an event loop runs, which here is the message box's own modal loop inside
    // ShowError; the values are captured there and checked after ShowError returns.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // With no modal box the captured values keep their defaults, so the compares below fail
        // rather than the test hanging.
        if (!box)
            return;
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        buttons = int(box->buttons().size());
        okIsDefault = box->defaultButton() == box->button(QMessageBox::Ok);
        // Closing the box lets ShowError go on to call endProgram.
        box->button(QMessageBox::Ok)->click();
    });

    ShowError("53", "No such file or directory: /tmp/x.iff", "ReadFile");

    QCOMPARE(title, QString("Error"));
    QCOMPARE(icon, QMessageBox::Critical);
    QCOMPARE(buttons, 1);
    QVERIFY(okIsDefault);
    // The box shows exactly the text composeReport builds from the same three arguments.
    QCOMPARE(text, QString::fromStdString(composeReport(
                       "53", "No such file or directory: /tmp/x.iff", "ReadFile")));
    QCOMPARE(exitStatus, 1);
    // Empty hooks, so later tests in the run see no replaced ending.
    setReportHooks({});
    resetErrorReport();
}

void TestDesktopReport::boxBelongsToReportWindow()
{
    // The box's parent while it is up; nothing when no box came.
    auto parentOfBox = []() -> std::optional<QWidget*> {
        QWidget* parent = nullptr;
        bool shown = false;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            shown = true;
            parent = box->parentWidget();
            box->button(QMessageBox::Ok)->click();
        });
        // Blocks until the timer above presses OK; shown stays false if no box became modal.
        qtview::showCriticalBox(QStringLiteral("Error"), QStringLiteral("text"));
        if (!shown)
            return std::nullopt;
        return parent;
    };

    auto window = std::make_unique<QWidget>();
    // The report window is kept by pointer; the second check shows that destroying it leaves no
    // stale parent.
    qtview::setReportWindow(window.get());
    // Another window being active must not matter.
    QWidget other;
    other.show();
    other.activateWindow();
    QCOMPARE(parentOfBox(), std::optional<QWidget*>(window.get()));

    // A window that is gone leaves the box on its own, not dangling.
    window.reset();
    QCOMPARE(parentOfBox(), std::optional<QWidget*>(nullptr));
}

QTEST_MAIN(TestDesktopReport)
#include "test_desktop_report.moc"
