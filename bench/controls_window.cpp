// pilotedit's controls as stock Qt widgets and nothing else: every control
// of the layout table in its box with its caption, the lists editable and
// filled with the same items, in Qt's default look and font. No art, no
// form, no file layer. bench/startup.sh runs it beside pilotedit to show
// what the window's controls alone cost against the one-label window.
//
//   controls_window WIDTH HEIGHT
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>

#include <cstdlib>

#include "form/layout.h"
#include "list_items.h"

namespace {
using pilotedit::form::ControlKind;

QWidget* makeControl(const pilotedit::form::ControlLayout& control, QWidget* window)
{
    const QString caption = QString::fromUtf8(control.caption);
    switch (control.kind) {
    case ControlKind::PushButton: return new QPushButton(caption, window);
    case ControlKind::OptionButton: return new QRadioButton(caption, window);
    case ControlKind::TextBox: return new QLineEdit(caption, window);
    case ControlKind::ComboBox: {
        auto* list = new QComboBox(window);
        list->setEditable(true);
        QStringList items;
        bench::forEachListItem(control.id, [&](const char* text) { items << QString::fromUtf8(text); });
        list->addItems(items);
        return list;
    }
    case ControlKind::Label: return new QLabel(caption, window);
    case ControlKind::Image: return new QLabel(window);
    }
    return nullptr;
}
} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const int width = argc > 2 ? std::atoi(argv[1]) : 333;
    const int height = argc > 2 ? std::atoi(argv[2]) : 301;

    QWidget window;
    window.setWindowTitle(QStringLiteral("controls window"));
    window.setFixedSize(width, height);
    const int frame = pilotedit::form::twipsToPixels(pilotedit::form::kFrameTwips);
    for (const auto& control : pilotedit::form::layoutTable()) {
        QWidget* widget = makeControl(control, &window);
        const auto& box = control.box;
        widget->setGeometry(frame + pilotedit::form::twipsToPixels(box.left),
                            frame + pilotedit::form::twipsToPixels(box.top),
                            pilotedit::form::twipsToPixels(box.width),
                            pilotedit::form::twipsToPixels(box.height));
        widget->setVisible(control.visible);
    }
    window.show();
    return app.exec();
}
