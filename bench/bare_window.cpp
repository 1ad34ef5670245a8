// A bare Qt Widgets window: the least a Qt desktop program pays to start.
//
//   bare_window WIDTH HEIGHT [TEXT]
//
// With TEXT the window shows that one line in a label: the floor for any
// window with text, which pays for the font machinery (fontconfig, the
// font database, FreeType, HarfBuzz), and the yardstick bench/startup.sh
// measures pilotedit against. Without, the window is empty.
#include <QApplication>
#include <QLabel>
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
    if (argc > 3) {
        auto* label = new QLabel(QString::fromLocal8Bit(argv[3]), &window);
        label->move(10, 10);
    }
    window.show();
    return app.exec();
}
