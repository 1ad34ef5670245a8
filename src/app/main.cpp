#include <QApplication>

#include "platform/desktop_report.h"

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    pilotedit::platform::installDesktopErrorReport();
    return 0;
}
