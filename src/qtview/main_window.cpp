#include "qtview/main_window.h"

#include <QAccessibleWidget>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QResource>
#include <QtEndian>

#include <cstdint>
#include <limits>
#include <utility>

#include "qtview/controls.h"
#include "qtview/desktop_report.h"
#include "qtview/file_drop.h"
#include "qtview/qt_conversions.h"
#include "qtview/window_chrome.h"
#include "art_pixels.h"

// The large banner lives in a static library, so its resources are
// registered by hand (outside any namespace, as the macro requires).
static void registerArt()
{
    Q_INIT_RESOURCE(pilotedit);
}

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

QColor qtColour(const form::Colour& colour)
{
    return {colour.red, colour.green, colour.blue};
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

// A pixmap over pixels built into the program (art_pixels.h), read straight
// from its pages: kept in their own format, they are neither converted nor
// copied, for the pixmap or later for the window system.
QPixmap builtInArt(const std::uint32_t* pixels, int width, int height, QImage::Format format)
{
    const QImage image(reinterpret_cast<const uchar*>(pixels), width, height, format);
    return QPixmap::fromImage(image, Qt::NoFormatConversion);
}

// The banner as most screens show it.
QPixmap bannerArt()
{
    return builtInArt(kBannerPixels.rgb, kBannerPixels.width, kBannerPixels.height, QImage::Format_RGB32);
}

// The banner at twice the size, packed in the resources: a 24-bit
// uncompressed BMP (the art tests hold it to that) read as such, as Qt's
// reader would first scan its image plugins.
QPixmap largeBannerArt()
{
    const QByteArray bmp = QResource(QStringLiteral(":/banner@2x.bmp")).uncompressedData();
    const auto* bytes = reinterpret_cast<const uchar*>(bmp.constData());
    auto number = [&](int at) {
        return qFromLittleEndian<qint32>(bytes + at);
    };
    constexpr int kHeaderSize = 54;
    if (bmp.size() < kHeaderSize || !bmp.startsWith("BM") || qFromLittleEndian<quint16>(bytes + 28) != 24
        || number(30) != 0)
        return {};
    const int offset = number(10);
    const int width = number(18);
    const int height = number(22); // rows from the bottom up
    const qsizetype stride = (qsizetype(width) * 3 + 3) & ~qsizetype(3);
    if (width <= 0 || height <= 0 || offset < kHeaderSize || offset + stride * height > bmp.size())
        return {};
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        const uchar* in = bytes + offset + stride * (height - 1 - y);
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x, in += 3)
            out[x] = qRgb(in[2], in[1], in[0]);
    }
    return QPixmap::fromImage(std::move(image));
}

// The window icon at 32 px and at 64 px for screens of two device pixels
// per pixel; Qt takes the size that fits. Unpremultiplied, as the window
// system takes it.
QIcon iconArt()
{
    QIcon icon;
    for (const IconPixels& art : kWindowIconPixels)
        icon.addPixmap(builtInArt(art.argb, art.size, art.size, QImage::Format_ARGB32));
    return icon;
}

// The banner in the screen's own pixels: where a pixel takes more than one
// device pixel, the art drawn at twice the size. Chosen again at every
// paint, so the banner follows the window to a screen of another scale.
class Banner : public QLabel
{
public:
    explicit Banner(QWidget* parent)
        : QLabel(parent)
    {
        showArtFor(devicePixelRatio());
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        showArtFor(devicePixelRatio());
        QLabel::paintEvent(event);
    }

private:
    void showArtFor(qreal ratio)
    {
        const bool large = ratio > 1;
        if (!pixmap().isNull() && large == m_large)
            return;
        m_large = large;
        if (!large) {
            setPixmap(bannerArt());
            return;
        }
        QPixmap art = largeBannerArt();
        art.setDevicePixelRatio(2);
        setPixmap(art);
    }

    bool m_large = false;
};

// Qt gives a plain top-level widget the role of a client area, which AT-SPI
// reports as a filler; a screen reader expects a window, and this one is a
// dialog. Everything else (name, state, children) stays Qt's.
QAccessibleInterface* accessibleWindow(const QString& className, QObject* object)
{
    if (className != QLatin1String(MainWindow::staticMetaObject.className()))
        return nullptr;
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Dialog);
}

bool isField(ControlKind kind)
{
    return kind == ControlKind::ComboBox || kind == ControlKind::TextBox
        || kind == ControlKind::OptionButton;
}

// A caption as a screen reader should say it: "Rank", not "Rank:".
QString spokenCaption(const ControlLayout& label)
{
    QString text = QString::fromLatin1(label.caption);
    if (text.endsWith(QLatin1Char(':')))
        text.chop(1);
    return text;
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
    setAccessibleName(QString::fromLatin1(form::kWindowAccessibleName));
    setAccessibleDescription(QString::fromLatin1(form::kWindowAccessibleDescription));
    setWindowIcon(iconArt());
    const int frame = form::twipsToPixels(form::kFrameTwips);
    setFixedSize(form::twipsToPixels(form::kClientWidthTwips) + 2 * frame,
                 form::twipsToPixels(form::kClientHeightTwips) + 2 * frame);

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
    for (QWidget* control : m_widgets) {
        if (auto* list = qobject_cast<ComboList*>(control))
            list->detach();
        else if (auto* box = qobject_cast<TextBox*>(control))
            box->detach();
        else if (auto* option = qobject_cast<OptionButton*>(control))
            option->detach();
    }
}

QWidget* MainWindow::createControl(const ControlLayout& entry)
{
    const QString caption = QString::fromLatin1(entry.caption);
    switch (entry.kind) {
    case ControlKind::PushButton: {
        auto* button = new QPushButton(caption, m_client);
        button->setAutoDefault(false);
        button->setDefault(false);
        setColours(button, {{QPalette::Button, qtColour(entry.back)}, {QPalette::ButtonText, Qt::black}});
        const ControlId id = entry.id;
        connect(button, &QPushButton::clicked, this, [this, id] {
            if (id == ControlId::cmdOpen)
                m_form.cmdOpen_Click();
            else if (id == ControlId::cmdSave)
                m_form.cmdSave_Click();
            else
                m_form.cmdOK_Click();
        });
        return button;
    }
    case ControlKind::ComboBox: {
        auto* list = new ComboList(*m_form.list(entry.id), m_client);
        setColours(list, {{QPalette::Base, qtColour(entry.back)},
                          {QPalette::Text, qtColour(entry.text)},
                          {QPalette::Button, qtColour(form::kLightGrey)},
                          {QPalette::ButtonText, Qt::black}});
        // A list's text field is an object of its own to a screen reader.
        list->lineEdit()->setAccessibleName(QString::fromLatin1(entry.accessibleName));
        return list;
    }
    case ControlKind::TextBox: {
        auto* box = new TextBox(m_form.txtKills, m_client);
        box->setMaxLength(std::numeric_limits<int>::max());
        setColours(box, {{QPalette::Base, qtColour(entry.back)}, {QPalette::Text, qtColour(entry.text)}});
        return box;
    }
    case ControlKind::OptionButton: {
        auto& control = entry.id == ControlId::opMale ? m_form.opMale : m_form.opFemale;
        auto* option = new OptionButton(control, caption, m_client);
        option->setAutoFillBackground(true);
        setColours(option, {{QPalette::Window, qtColour(entry.back)},
                            {QPalette::Button, qtColour(entry.back)},
                            {QPalette::WindowText, qtColour(entry.text)},
                            {QPalette::Base, Qt::white},
                            {QPalette::Text, Qt::black}});
        return option;
    }
    case ControlKind::Label: {
        auto* label = new QLabel(caption, m_client);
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
    const int frame = form::twipsToPixels(form::kFrameTwips);
    m_client->setGeometry(frame, frame, form::twipsToPixels(form::kClientWidthTwips),
                          form::twipsToPixels(form::kClientHeightTwips));
    m_client->setAutoFillBackground(true);
    setColours(m_client, {{QPalette::Window, Qt::black}});
    m_client->installEventFilter(this);

    // Back to front: a widget stacks over those made before it.
    for (const ControlId id : form::backToFront()) {
        const ControlLayout& entry = form::layoutOf(id);
        QWidget* control = createControl(entry);
        control->setObjectName(QLatin1String(entry.name));
        control->setGeometry(pixelBox(entry.box));
        // Only once it has its box: shown without one, a label would first
        // be sized to its text, a layout thrown away at once.
        if (!entry.visible)
            control->setVisible(false);
        if (entry.accessibleName != nullptr)
            control->setAccessibleName(QString::fromLatin1(entry.accessibleName));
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
    widget(order.front())->setFocus(Qt::OtherFocusReason);

    // A caption is the buddy of the field it names, which a screen reader
    // then calls by the caption.
    for (const ControlLayout& entry : form::layoutTable()) {
        if (entry.kind != ControlKind::Label || !isField(form::layoutOf(entry.labelledBy).kind))
            continue;
        static_cast<QLabel*>(widget(entry.id))->setBuddy(widget(entry.labelledBy));
        const ControlLayout& field = form::layoutOf(entry.labelledBy);
        if (field.accessibleName == nullptr)
            widget(field.id)->setAccessibleName(spokenCaption(entry));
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
    qtRequest.nameFilters = qtNameFilters(QString::fromStdString(request.filter));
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
    if (widget(id) == nullptr)
        return;
    switch (id) {
    case ControlId::cboMission:
    case ControlId::cboRank:
    case ControlId::cboAccess:
    case ControlId::cboDifficulty:
        static_cast<ComboList*>(widget(id))->showState();
        break;
    case ControlId::txtKills:
        static_cast<TextBox*>(widget(id))->showState();
        break;
    case ControlId::opMale:
    case ControlId::opFemale:
        static_cast<OptionButton*>(widget(id))->showState();
        break;
    case ControlId::lblFile: {
        auto* label = static_cast<QLabel*>(widget(id));
        label->setText(qtText(m_form.lblFile.Caption()));
        const QString path = qtPath(m_form.CommonDialog1.FileName());
        // A tooltip has no plain-text setting: escaped, the path shows as written.
        label->setToolTip(path.isEmpty() ? QString()
                                         : QStringLiteral("<p style='white-space:pre'>%1</p>")
                                               .arg(path.toHtmlEscaped()));
        // Screen readers would otherwise read the tooltip's markup.
        label->setAccessibleDescription(path);
        break;
    }
    case ControlId::lblMax:
        widget(id)->setVisible(m_form.lblMax.Visible());
        break;
    default:
        break;
    }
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
