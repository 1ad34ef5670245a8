/*
 * Routes fatal error reports to a Qt critical message box: desktopReportHooks sets only the
 * showBox hook, and installDesktopErrorReport passes those hooks to setReportHooks.
 */
#include "platform/desktop_report.h"

#include <QApplication>
#include <QMessageBox>


namespace pilotedit::platform {

void showCriticalBox(const QString& title, const QString& text)
{
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr)
        return;
    QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.setDefaultButton(QMessageBox::Ok);
    // Application modal together with exec, so every window of the program stays blocked until OK
    // is pressed.
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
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

} // namespace pilotedit::platform
