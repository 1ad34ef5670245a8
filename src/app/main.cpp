#include <QApplication>
#include <QIcon>

#include "app/command_line.h"
#include "qtview/main_window.h"
#include "qtview/desktop_report.h"
#include "qtview/window_chrome.h"

int main(int argc, char* argv[])
{
    pilotedit::app::describeApplication();
    // --help and --version answer before any display is opened.
    pilotedit::app::answerWithoutDisplay(argc, argv);

    QApplication app(argc, argv);
    pilotedit::qtview::installDesktopErrorReport();
    const QString file = pilotedit::app::fileArgument(QApplication::arguments());
    // The look before the window: a window made first would load the
    // default font as well as the dialog font.
    pilotedit::qtview::applyDesktopLook();

    pilotedit::qtview::MainWindow window;
    QApplication::setWindowIcon(window.windowIcon());
    window.show();
    window.activateWindow();
    if (!file.isEmpty())
        pilotedit::app::openCommandLineFile(window, file, argc, argv);
    return QApplication::exec();
}
