#include "qtview/main_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QImageReader>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QWindow>

#include <limits>

#include "qtview/file_drop.h"
#include "errors/error_trap.h"
#include "errors/runtime_error.h"
#include "qtview/controls.h"
#include "qtview/desktop_report.h"
#include "qtview/number_text.h"
#include "qtview/open_dialog.h"
#include "qtview/window_chrome.h"
#include "savedata/code_tables.h"
#include "files/save_file.h"

// The art lives in a static library, so its resources are registered by
// hand (outside any namespace, as the macro requires).
static void registerArt()
{
    Q_INIT_RESOURCE(pilotedit);
}

namespace pilotedit {

using platform::ComboList;
using platform::OptionButton;
using platform::TextBox;

namespace {

constexpr int kTwipsPerPixel = 15;
constexpr int kClientWidth = 4905 / kTwipsPerPixel;
constexpr int kClientHeight = 4425 / kTwipsPerPixel;

constexpr int kMaxKills = 25000;
const QString kMaxKillsText = QStringLiteral("25000");

const QString kOpenFilter =
    QStringLiteral("All Files (*.*)|*.*|Starlancer Savegames (*.iff)|*.iff");

const QColor kBlack(0, 0, 0);
const QColor kWhite(255, 255, 255);
const QColor kLightGrey(192, 192, 192);
const QColor kPaleYellow(255, 255, 192);

QRect twips(int left, int top, int width, int height)
{
    return {left / kTwipsPerPixel, top / kTwipsPerPixel, width / kTwipsPerPixel,
            height / kTwipsPerPixel};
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

template <std::size_t N>
void fillList(ComboList* list, const std::array<CodeEntry, N>& table)
{
    list->Clear();
    for (const CodeEntry& entry : table) {
        list->AddItem(QString::fromLatin1(entry.text));
        list->SetItemData(list->NewIndex(), entry.code);
    }
}

// Reads one of our own pictures in its known format. Left to guess, Qt
// would load every image plugin to ask it about the file.
QPixmap loadArt(const char* path, const char* format)
{
    QImageReader reader(QString::fromLatin1(path), format);
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

// The window icon at 32 px and at 64 px for screens of two device pixels
// per pixel; Qt takes the size that fits.
QIcon iconArt()
{
    // The icon's pixels as PNGs, which Qt reads without a plugin.
    QIcon icon(loadArt(":/pilotedit.png", "png"));
    icon.addPixmap(loadArt(":/pilotedit-64.png", "png"));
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
            setPixmap(loadArt(":/banner.bmp", "bmp"));
            return;
        }
        QPixmap art = loadArt(":/banner@2x.bmp", "bmp");
        art.setDevicePixelRatio(2);
        setPixmap(art);
    }

    bool m_large = false;
};

// A caption's text as a screen reader should say it: "Rank", not "Rank:".
QString spokenCaption(const QLabel* label)
{
    QString text = label->text();
    if (text.endsWith(QLatin1Char(':')))
        text.chop(1);
    return text;
}

} // namespace

MainWindow::MainWindow(QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    registerArt();
    // Error boxes from here on belong to this window.
    platform::setReportWindow(this);
    platform::applyDesktopLook();
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QString());
    // No title to show, but a screen reader still names the window.
    setAccessibleName(QStringLiteral("pilotedit"));
    setAccessibleDescription(
        QStringLiteral("Editor for the pilot in a Starlancer save game: mission, rank, access "
                       "level, confirmed kills, difficulty and pilot model"));
    setWindowIcon(iconArt());
    setFixedSize(kClientWidth + 2 * platform::kDialogFrameWidth,
                 kClientHeight + 2 * platform::kDialogFrameWidth);

    m_endProgram = [](int status) { QCoreApplication::exit(status); };

    createControls();
    new FileDrop(this);
    Form_Load();
}

MainWindow::~MainWindow() = default;

void MainWindow::createControls()
{
    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("clientArea"));
    m_client->setGeometry(platform::kDialogFrameWidth, platform::kDialogFrameWidth, kClientWidth,
                          kClientHeight);
    m_client->setAutoFillBackground(true);
    setColours(m_client, {{QPalette::Window, kBlack}});
    m_client->installEventFilter(this);

    auto label = [this](const char* name, const QString& caption, QRect geometry,
                        const QColor& colour) {
        auto* widget = new QLabel(caption, m_client);
        widget->setObjectName(QLatin1String(name));
        widget->setGeometry(geometry);
        widget->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        widget->setWordWrap(false);
        setColours(widget, {{QPalette::WindowText, colour}});
        return widget;
    };
    auto button = [this](const char* name, const QString& caption, QRect geometry) {
        auto* widget = new QPushButton(caption, m_client);
        widget->setObjectName(QLatin1String(name));
        widget->setGeometry(geometry);
        widget->setAutoDefault(false);
        widget->setDefault(false);
        setColours(widget, {{QPalette::Button, kLightGrey}, {QPalette::ButtonText, kBlack}});
        return widget;
    };
    auto list = [this](const char* name, QRect geometry) {
        auto* widget = new ComboList(m_client);
        widget->setObjectName(QLatin1String(name));
        widget->setGeometry(geometry);
        setColours(widget, {{QPalette::Base, kWhite},
                            {QPalette::Text, kBlack},
                            {QPalette::Button, kLightGrey},
                            {QPalette::ButtonText, kBlack}});
        return widget;
    };
    auto option = [this](const char* name, const QString& caption, QRect geometry) {
        auto* widget = new OptionButton(caption, m_client);
        widget->setObjectName(QLatin1String(name));
        widget->setGeometry(geometry);
        widget->setAutoFillBackground(true);
        setColours(widget, {{QPalette::Window, kBlack},
                            {QPalette::Button, kBlack},
                            {QPalette::WindowText, kWhite},
                            {QPalette::Base, kWhite},
                            {QPalette::Text, kBlack}});
        return widget;
    };

    cmdOpen = button("cmdOpen", QStringLiteral("Open File"), twips(150, 3870, 1155, 405));
    cmdSave = button("cmdSave", QStringLiteral("Save File"), twips(1350, 3870, 1155, 405));
    cmdOK = button("cmdOK", QStringLiteral("OK"), twips(3600, 3870, 1155, 405));
    cboMission = list("cboMission", twips(1350, 1620, 3375, 315));
    cboRank = list("cboRank", twips(1350, 1980, 3375, 315));
    cboAccess = list("cboAccess", twips(1350, 2340, 3375, 315));
    QLabel* Label1 = label("Label1", QStringLiteral("Mission:"), twips(150, 1650, 1095, 285), kWhite);
    QLabel* Label2 = label("Label2", QStringLiteral("Rank:"), twips(150, 2010, 1095, 285), kWhite);
    QLabel* Label3 =
        label("Label3", QStringLiteral("Access Level:"), twips(150, 2370, 1245, 285), kWhite);
    QLabel* Label10 =
        label("Label10", QStringLiteral("Current File:"), twips(150, 1290, 1005, 345), kWhite);
    lblFile = label("lblFile", QStringLiteral("(none)"), twips(1350, 1290, 3375, 255), kWhite);
    // A file name is shown as written, even one that looks like markup.
    lblFile->setTextFormat(Qt::PlainText);
    QLabel* Label4 =
        label("Label4", QStringLiteral("Confirmed Kills:"), twips(150, 3120, 1155, 285), kWhite);

    txtKills = new TextBox(m_client);
    txtKills->setObjectName(QStringLiteral("txtKills"));
    txtKills->setGeometry(twips(1350, 3060, 1425, 315));
    txtKills->setMaxLength(std::numeric_limits<int>::max());
    setColours(txtKills, {{QPalette::Base, kWhite}, {QPalette::Text, kBlack}});

    lblMax = label("lblMax", QStringLiteral("(Max. is 25000)"), twips(2880, 3120, 1635, 285),
                   kPaleYellow);
    lblMax->setVisible(false);
    cboDifficulty = list("cboDifficulty", twips(1350, 2700, 3375, 315));
    QLabel* Label6 =
        label("Label6", QStringLiteral("Difficulty:"), twips(150, 2730, 1095, 285), kWhite);
    QLabel* Label7 =
        label("Label7", QStringLiteral("Pilot Model:"), twips(150, 3510, 1005, 285), kWhite);
    opMale = option("opMale", QStringLiteral("Male"), twips(1350, 3480, 1005, 285));
    opFemale = option("opFemale", QStringLiteral("Female"), twips(2220, 3480, 1005, 285));
    QLabel* Label8 = label("Label8", QStringLiteral("Saving first makes a .BKP backup"),
                           twips(2160, 930, 2625, 315), kWhite);

    Image1 = new Banner(m_client);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(QRect(QPoint(375 / kTwipsPerPixel, 90 / kTwipsPerPixel),
                              Image1->pixmap().deviceIndependentSize().toSize()));
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image1->setAccessibleName(QStringLiteral("Pilot Editor for Starlancer saves")); // its words

    CommonDialog1 = new platform::CommonDialog(this);
    CommonDialog1->setObjectName(QStringLiteral("CommonDialog1"));

    // Stacking, from the back to the front.
    const QList<QWidget*> backToFront = {Label1, Label2, Label3, Label10, lblFile, Image1,
                                         Label4, lblMax, Label6, Label7, Label8, cmdOpen,
                                         cmdSave, cmdOK, cboMission, cboRank, cboAccess,
                                         txtKills, cboDifficulty, opMale, opFemale};
    for (QWidget* widget : backToFront)
        widget->raise();

    // Labels never take the focus; the focus order skips them.
    const QList<QWidget*> tabOrder = {cmdOpen,  cmdSave,  cmdOK,         cboMission, cboRank,
                                      cboAccess, txtKills, cboDifficulty, opMale,     opFemale};
    for (int i = 0; i + 1 < tabOrder.size(); ++i)
        setTabOrder(tabOrder[i], tabOrder[i + 1]);
    cmdOpen->setFocus(Qt::OtherFocusReason);

    // A screen reader names each field by its caption.
    const std::pair<QLabel*, QWidget*> buddies[] = {{Label1, cboMission}, {Label2, cboRank},
                                                    {Label3, cboAccess},  {Label6, cboDifficulty},
                                                    {Label4, txtKills}};
    for (const auto& [caption, field] : buddies) {
        caption->setBuddy(field);
        field->setAccessibleName(spokenCaption(caption));
        // A list's text field is an object of its own to a screen reader.
        if (auto* list = qobject_cast<ComboList*>(field))
            list->lineEdit()->setAccessibleName(spokenCaption(caption));
    }
    Label7->setBuddy(opMale);
    for (OptionButton* button : {opMale, opFemale})
        button->setAccessibleName(spokenCaption(Label7) + QStringLiteral(": ") + button->text());

    connect(cmdOpen, &QPushButton::clicked, this, [this] { cmdOpen_Click(); });
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    cboMission->setClickHandler([this] { cboMission_Click(); });
    cboRank->setClickHandler([this] { cboRank_Click(); });
    cboAccess->setClickHandler([this] { cboAccess_Click(); });
    cboDifficulty->setClickHandler([this] { cboDifficulty_Click(); });
    txtKills->setChangeHandler([this] { txtKills_Change(); });
    opMale->setClickHandler([this] { opMale_Click(); });
    opFemale->setClickHandler([this] { opFemale_Click(); });
}

bool MainWindow::openSaveFile(const QString& fileName)
{
    CommonDialog1->choose(fileName);
    // A tooltip has no plain-text setting: escaped, the path shows as written.
    lblFile->setToolTip(QStringLiteral("<p style='white-space:pre'>%1</p>")
                            .arg(CommonDialog1->FileName().toHtmlEscaped()));
    // Screen readers would otherwise read the tooltip's markup.
    lblFile->setAccessibleDescription(CommonDialog1->FileName());
    return ReadFile() && ParseFile();
}

void MainWindow::setEndProgram(std::function<void(int)> endProgram)
{
    m_endProgram = std::move(endProgram);
}

void MainWindow::Form_Load()
{
    trapErrors("Form_Load", [&] { PopCombos(); });
}

void MainWindow::PopCombos()
{
    trapErrors("PopCombos", [&] {
        fillList(cboMission, kMissionTable);
        fillList(cboRank, kRankTable);
        fillList(cboAccess, kAccessTable);
        fillList(cboDifficulty, kDifficultyTable);
    });
}

void MainWindow::cmdOpen_Click()
{
    trapErrors("cmdOpen_Click", [&] {
        if (OpenFile())
            openSaveFile(CommonDialog1->FileName());
    });
}

bool MainWindow::OpenFile()
{
    bool chosen = false;
    trapErrors("OpenFile", [&] {
        try {
            CommonDialog1->setCancelError(true);
            CommonDialog1->setFlags(4);
            CommonDialog1->setFilter(kOpenFilter);
            CommonDialog1->setFilterIndex(2);
            CommonDialog1->ShowOpen();
            chosen = true;
        } catch (const RuntimeError& error) {
            // A cancel is the one failure that is not reported.
            if (error.number() != ErrorNumber::DialogCancelled)
                throw;
        }
    });
    return chosen;
}

bool MainWindow::ReadFile()
{
    return pilotedit::ReadFile(m_image, CommonDialog1->FileName());
}

namespace {

// Selects the list row of a code read from the save. A code with no row
// keeps the list's own error number, told in the player's terms.
void selectCode(ComboList* list, int code, const char* what)
{
    try {
        list->SetListIndex(code);
    } catch (const RuntimeError& e) {
        raiseError(e.number(),
                   e.description() + ": the save holds " + what + " code " + std::to_string(code)
                       + ", which is not in the " + what
                       + " list; the file is damaged or not a Starlancer save");
    }
}

} // namespace

bool MainWindow::ParseFile()
{
    return trapErrors("ParseFile", [&] {
        parsePilotRecord(m_image, MarkerPos, m_values);

        // Each step runs its control's handler, which writes the value back.
        // The loop runs through every item; the last match would win.
        for (int i = 0; i < cboMission->ListCount(); ++i) {
            if (cboMission->ItemData(i) == m_values.missionCode)
                cboMission->SetListIndex(i);
        }
        selectCode(cboRank, m_values.rankCode, "rank");
        selectCode(cboAccess, m_values.accessCode, "access level");
        selectCode(cboDifficulty, m_values.difficultyCode, "difficulty");
        txtKills->SetText(QString::number(m_values.kills));
        if (m_values.pilotModel == 0)
            opMale->SetValue(true);
        if (m_values.pilotModel == 1)
            opFemale->SetValue(true);

        // The handlers above marked the title dirty; the image matches the
        // file again unless the kills had to be limited.
        QString caption = CommonDialog1->FileTitle();
        if (m_values.kills > kMaxKills)
            caption += QLatin1Char('*');
        lblFile->setText(caption);
    });
}

void MainWindow::applyListChoice(ComboList* list, std::int16_t& value, int distance,
                                 const char* module)
{
    trapErrors(module, [&] {
        const std::int32_t code = list->ItemData(list->ListIndex());
        if (code < std::numeric_limits<std::int16_t>::min()
            || code > std::numeric_limits<std::int16_t>::max())
            raiseError(ErrorNumber::Overflow);
        value = static_cast<std::int16_t>(code);
        writeCodeByte(m_image, MarkerPos, distance, value);
        markEdited();
    });
}

void MainWindow::cboMission_Click()
{
    applyListChoice(cboMission, m_values.missionCode, FieldDistance::Mission, "cboMission_Click");
}

void MainWindow::cboRank_Click()
{
    applyListChoice(cboRank, m_values.rankCode, FieldDistance::Rank, "cboRank_Click");
}

void MainWindow::cboAccess_Click()
{
    applyListChoice(cboAccess, m_values.accessCode, FieldDistance::Access, "cboAccess_Click");
}

void MainWindow::cboDifficulty_Click()
{
    applyListChoice(cboDifficulty, m_values.difficultyCode, FieldDistance::Difficulty,
                    "cboDifficulty_Click");
}

void MainWindow::txtKills_Change()
{
    trapErrors("txtKills_Change", [&] {
        // The text is read afresh for every test: a nested run may have
        // replaced it.
        if (!platform::isNumeric(txtKills->Text()))
            return;
        const double count = platform::roundedNumber(txtKills->Text());
        if (count > kMaxKills)
            txtKills->SetText(kMaxKillsText);
        else if (count < 0)
            txtKills->SetText(QStringLiteral("0"));
        lblMax->setVisible(txtKills->Text() == kMaxKillsText);
        writeKills(m_image, MarkerPos, platform::toInteger(txtKills->Text()));
        markEdited();
    });
}

void MainWindow::applyPilotModel(std::int16_t model, const char* module)
{
    trapErrors(module, [&] {
        m_values.pilotModel = model;
        writeCodeByte(m_image, MarkerPos, FieldDistance::PilotModel, m_values.pilotModel);
        markEdited();
    });
}

void MainWindow::opMale_Click()
{
    applyPilotModel(0, "opMale_Click");
}

void MainWindow::opFemale_Click()
{
    applyPilotModel(1, "opFemale_Click");
}

void MainWindow::markEdited()
{
    lblFile->setText(CommonDialog1->FileTitle() + QLatin1Char('*'));
}

void MainWindow::cmdSave_Click()
{
    trapErrors("cmdSave_Click", [&] {
        if (SaveFile(m_image, CommonDialog1->FileName()) == SaveOutcome::Saved)
            lblFile->setText(CommonDialog1->FileTitle() + QStringLiteral(" (Saved)"));
    });
}

void MainWindow::cmdOK_Click()
{
    trapErrors("cmdOK_Click", [&] { close(); });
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
    platform::paintDialogFrame(painter, rect());
}

void MainWindow::showEvent(QShowEvent* event)
{
    if (!m_placed) {
        m_placed = true;
        platform::keepOffTaskbar(this);
        platform::centreOnScreen(this);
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
            if (platform::startWindowDrag(this, mouse->globalPosition()))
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

} // namespace pilotedit
