// An empty Qt Widgets window: the least any Qt desktop program pays to
// start. bench/startup.sh compares pilotedit with it.
//
//   bare_window WIDTH HEIGHT
#include <QApplication>
#include <QWidget>

#include <cstdlib>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const int width = argc > 2 ? std::atoi(argv[1]) : 640;
    const int height = argc > 2 ? std::atoi(argv[2]) : 480;

    QWidget window;
    window.setWindowTitle(QStringLiteral("bare window"));
    window.setFixedSize(width > 0 ? width : 640, height > 0 ? height : 480);
    window.show();
    return app.exec();
}
