#include "platform/desktop_report.h"

#include <QApplication>
#include <QMessageBox>

#include "errors/fatal_report.h"

namespace pilotedit::platform {

void showCriticalBox(const QString& title, const QString& text)
{
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr)
        return;
    QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.setDefaultButton(QMessageBox::Ok);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

void installDesktopErrorReport()
{
    ReportHooks hooks;
    hooks.showBox = [](const std::string& text) {
        showCriticalBox(QStringLiteral("Error"), QString::fromStdString(text));
    };
    setReportHooks(std::move(hooks));
}

} // namespace pilotedit::platform
