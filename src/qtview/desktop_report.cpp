#include "qtview/desktop_report.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include "qtview/window_manager.h"

namespace pilotedit::qtview {

namespace {
// Which window is active says nothing at start, and nothing ever on
// Wayland, so the report keeps its window itself.
QPointer<QWidget>& reportWindow()
{
    static QPointer<QWidget> window;
    return window;
}
} // namespace

void setReportWindow(QWidget* window)
{
    reportWindow() = window;
}

void showCriticalBox(const QString& title, const QString& text)
{
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr)
        return;
    QWidget* owner = reportWindow();
    syncWindowPosition(owner);
    QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok, owner);
    box.setDefaultButton(QMessageBox::Ok);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
    returnFocusTo(owner);
}

ReportHooks desktopReportHooks()
{
    ReportHooks hooks;
    hooks.showBox = [](const std::string& text) {
        showCriticalBox(QStringLiteral("Error"), QString::fromStdString(text));
    };
    return hooks;
}

void installDesktopErrorReport()
{
    setReportHooks(desktopReportHooks());
}

} // namespace pilotedit::qtview
