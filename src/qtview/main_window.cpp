#include "qtview/main_window.h"

#include <QAccessibleWidget>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

#include <limits>
#include <utility>

#include "qtview/controls.h"
#include "qtview/desktop_look.h"
#include "qtview/desktop_report.h"
#include "qtview/file_drop.h"
#include "qtview/qt_conversions.h"
#include "qtview/window_manager.h"
#include "art.h"

namespace pilotedit::qtview {

using form::ControlId;
using form::ControlKind;
using form::ControlLayout;

namespace {

QRect pixelBox(const form::TwipsBox& box)
{
    return {form::twipsToPixels(box.left), form::twipsToPixels(box.top),
            form::twipsToPixels(box.width), form::twipsToPixels(box.height)};
}

// Sets colours in every colour group, so an inactive window looks the same.
void setColours(QWidget* widget, std::initializer_list<std::pair<QPalette::ColorRole, QColor>> roles)
{
    QPalette palette = widget->palette();
    for (const auto& [role, colour] : roles) {
        for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            palette.setColor(group, role, colour);
    }
    widget->setPalette(palette);
}

// Qt gives a plain top-level widget the role of a client area, which AT-SPI
// reports as a filler; a screen reader expects a window, and this one is a
// dialog. Everything else (name, state, children) stays Qt's.
QAccessibleInterface* accessibleWindow(const QString& className, QObject* object)
{
    if (className != QLatin1String(MainWindow::staticMetaObject.className()))
        return nullptr;
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Dialog);
}

} // namespace

MainWindow::MainWindow(QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , m_form(*this, numberSymbols())
{
    registerArt();
    static const bool accessibleAsDialog = (QAccessible::installFactory(accessibleWindow), true);
    (void)accessibleAsDialog;
    // Error boxes from here on belong to this window.
    setReportWindow(this);
    applyDesktopLook();
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QString());
    // No title to show, but a screen reader still names the window.
    setAccessibleName(qtText(form::kWindowAccessibleName));
    setAccessibleDescription(qtText(form::kWindowAccessibleDescription));
    setWindowIcon(iconArt());
    setFixedSize(form::windowWidth(), form::windowHeight());

    m_endProgram = [](int status) { QCoreApplication::exit(status); };

    // The form loads first and each widget is built showing its control as
    // it is then: a list gets its items before its text field, which would
    // otherwise lay out an item Qt picks only for the form to clear it.
    m_form.Form_Load();
    createControls();
    new FileDrop(this);
}

MainWindow::~MainWindow()
{
    // The form goes before the widgets, and the focus leaving a field as
    // the window goes must not reach it.
    for (FormWidget* control : m_formWidgets) {
        if (control != nullptr)
            control->detach();
    }
}

QWidget* MainWindow::createControl(const ControlLayout& entry)
{
    const QString caption = qtText(entry.caption);
    switch (entry.kind) {
    case ControlKind::PushButton: {
        auto* button = new QPushButton(caption, m_client);
        button->setAutoDefault(false);
        button->setDefault(false);
        setColours(button, {{QPalette::Button, qtColour(entry.back)}, {QPalette::ButtonText, Qt::black}});
        const ControlId id = entry.id;
        connect(button, &QPushButton::clicked, this, [this, id] { m_form.click(id); });
        return button;
    }
    case ControlKind::ComboBox: {
        auto* list = new ComboList(*m_form.list(entry.id), m_client);
        m_formWidgets[static_cast<std::size_t>(entry.id)] = list;
        setColours(list, {{QPalette::Base, qtColour(entry.back)},
                          {QPalette::Text, qtColour(entry.text)},
                          {QPalette::Button, qtColour(form::kLightGrey)},
                          {QPalette::ButtonText, Qt::black}});
        // A list's text field is an object of its own to a screen reader.
        list->lineEdit()->setAccessibleName(qtText(form::fieldName(entry)));
        return list;
    }
    case ControlKind::TextBox: {
        auto* box = new TextBox(*m_form.textBox(entry.id), m_client);
        m_formWidgets[static_cast<std::size_t>(entry.id)] = box;
        box->setMaxLength(std::numeric_limits<int>::max());
        setColours(box, {{QPalette::Base, qtColour(entry.back)}, {QPalette::Text, qtColour(entry.text)}});
        return box;
    }
    case ControlKind::OptionButton: {
        auto* option = new OptionButton(*m_form.option(entry.id), caption, m_client);
        m_formWidgets[static_cast<std::size_t>(entry.id)] = option;
        option->setAutoFillBackground(true);
        setColours(option, {{QPalette::Window, qtColour(entry.back)},
                            {QPalette::Button, qtColour(entry.back)},
                            {QPalette::WindowText, qtColour(entry.text)},
                            {QPalette::Base, Qt::white},
                            {QPalette::Text, Qt::black}});
        return option;
    }
    case ControlKind::Label: {
        QLabel* label = nullptr;
        if (const form::LabelControl* control = m_form.label(entry.id)) {
            auto* stateLabel = new StateLabel(*control, m_client);
            stateLabel->setText(qtText(control->Caption()));
            m_formWidgets[static_cast<std::size_t>(entry.id)] = stateLabel;
            label = stateLabel;
        } else {
            label = new QLabel(caption, m_client);
        }
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setWordWrap(false);
        // A file name is shown as written, even one that looks like markup.
        label->setTextFormat(Qt::PlainText);
        setColours(label, {{QPalette::WindowText, qtColour(entry.text)}});
        return label;
    }
    case ControlKind::Image:
        return new Banner(m_client);
    }
    return nullptr;
}

void MainWindow::createControls()
{
    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("clientArea"));
    m_client->setGeometry(form::frameWidth(), form::frameWidth(), form::clientWidth(), form::clientHeight());
    m_client->setAutoFillBackground(true);
    setColours(m_client, {{QPalette::Window, Qt::black}});
    m_client->installEventFilter(this);

    // Back to front: a widget stacks over those made before it.
    for (const ControlId id : form::backToFront()) {
        const ControlLayout& entry = form::layoutOf(id);
        QWidget* control = createControl(entry);
        control->setObjectName(qtText(entry.name));
        control->setGeometry(pixelBox(entry.box));
        // Only once it has its box: shown without one, a label would first
        // be sized to its text, a layout thrown away at once.
        if (!entry.visible)
            control->setVisible(false);
        if (entry.accessibleName != nullptr)
            control->setAccessibleName(qtText(entry.accessibleName));
        m_widgets[static_cast<std::size_t>(entry.id)] = control;
    }
    // The banner is shown at its natural size.
    auto* banner = static_cast<QLabel*>(widget(ControlId::Image1));
    banner->resize(banner->pixmap().deviceIndependentSize().toSize());
    banner->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // Labels never take the focus; the focus order skips them.
    const auto& order = form::focusOrder();
    for (std::size_t i = 0; i + 1 < order.size(); ++i)
        setTabOrder(widget(order[i]), widget(order[i + 1]));
    widget(form::kFirstFocus)->setFocus(Qt::OtherFocusReason);

    // A caption is the buddy of the field it names, which a screen reader
    // then calls by the caption.
    for (const ControlLayout& entry : form::layoutTable()) {
        if (!form::namesField(entry))
            continue;
        static_cast<QLabel*>(widget(entry.id))->setBuddy(widget(entry.labelledBy));
        widget(entry.labelledBy)->setAccessibleName(qtText(form::fieldName(form::layoutOf(entry.labelledBy))));
    }
}

bool MainWindow::openSaveFile(const QString& fileName)
{
    return m_form.openSaveFile(pathFrom(fileName));
}

void MainWindow::setEndProgram(std::function<void(int)> endProgram)
{
    m_endProgram = std::move(endProgram);
}

std::optional<files::Path> MainWindow::chooseFileToOpen(const form::OpenRequest& request)
{
    OpenRequest qtRequest;
    qtRequest.parent = this;
    qtRequest.nameFilters = qtNameFilters(request.filters);
    qtRequest.selectedFilter = request.filterIndex - 1;
    if (qtRequest.selectedFilter < 0 || qtRequest.selectedFilter >= qtRequest.nameFilters.size())
        qtRequest.selectedFilter = 0;
    qtRequest.startFolder = qtPath(request.startFolder);
    const std::optional<QString> chosen =
        m_chooser ? m_chooser(qtRequest) : chooseWithFileDialog(qtRequest);
    if (!chosen || chosen->isEmpty())
        return std::nullopt;
    return pathFrom(*chosen);
}

void MainWindow::showControl(ControlId id)
{
    // A widget not built yet shows its control's state when it is.
    if (FormWidget* control = m_formWidgets[static_cast<std::size_t>(id)])
        control->showState();
}

void MainWindow::closeWindow()
{
    close();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // The only window: once it is gone the program ends, through the seam
    // that tests replace.
    event->accept();
    if (m_endProgram)
        m_endProgram(0);
}

void MainWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    qtview::paintDialogFrame(painter, rect());
}

void MainWindow::showEvent(QShowEvent* event)
{
    if (!m_placed) {
        m_placed = true;
        qtview::keepOffTaskbar(this);
        qtview::centreOnScreen(this);
    }
    QWidget::showEvent(event);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    // No title bar: the player drags the window by its black background.
    if (watched == m_client) {
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() != Qt::LeftButton)
                break;
            if (qtview::startWindowDrag(this, mouse->globalPosition()))
                return true;
            m_dragging = true;
            m_dragOffset = mouse->globalPosition().toPoint() - frameGeometry().topLeft();
            return true;
        }
        case QEvent::MouseMove:
            if (m_dragging) {
                move(static_cast<QMouseEvent*>(event)->globalPosition().toPoint() - m_dragOffset);
                return true;
            }
            break;
        case QEvent::MouseButtonRelease:
            if (m_dragging) {
                m_dragging = false;
                return true;
            }
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace pilotedit::qtview
