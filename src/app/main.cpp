#include <QApplication>
#include <QIcon>

#include "editor/main_window.h"
#include "platform/desktop_report.h"

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    pilotedit::platform::installDesktopErrorReport();

    pilotedit::MainWindow window;
    QApplication::setWindowIcon(window.windowIcon());
    window.show();
    window.activateWindow();
    return QApplication::exec();
}
