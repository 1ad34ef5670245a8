#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocumentFragment>

#include <memory>
#include <optional>

#include "bmp_header.h"
#include "qtview/main_window.h"
#include "qtview/controls.h"
#include "qtview/open_dialog.h"
#include "file_helpers.h"
#include "report_catcher.h"
#include "save_fixture.h"

using pilotedit::MainWindow;
using pilotedit::platform::ComboList;
using pilotedit::platform::OpenRequest;
using pilotedit::platform::OptionButton;
using pilotedit::platform::TextBox;

namespace {

constexpr int kMarkerOffset = 100; // file offset of the marker in the fixtures
constexpr int kMarkerSlot = kMarkerOffset + 1;

PilotFields killsFields(int kills, PilotFields fields = {})
{
    fields.killsHigh = kills / 256;
    fields.killsLow = kills % 256;
    return fields;
}

// A window on the offscreen desktop with its dialog and its end replaced:
// the dialog answers with the next queued path (nothing means Cancel).
class Harness
{
public:
    Harness()
    {
        QVERIFY(dir.isValid());
        window = std::make_unique<MainWindow>();
        window->commonDialog()->setChooser([this](const OpenRequest& request) {
            requests << request;
            std::optional<QString> answer;
            if (!answers.isEmpty())
                answer = answers.takeFirst();
            return answer;
        });
        window->setEndProgram([this](int status) { endStatus = status; });
    }

    template <typename T = QWidget>
    T* control(const char* name) const
    {
        return window->findChild<T*>(QLatin1String(name));
    }
    ComboList* list(const char* name) const { return control<ComboList>(name); }
    TextBox* kills() const { return control<TextBox>("txtKills"); }
    OptionButton* option(const char* name) const { return control<OptionButton>(name); }
    QString fileLabel() const { return control<QLabel>("lblFile")->text(); }
    bool maxShown() const { return !control<QLabel>("lblMax")->isHidden(); }
    int imageByte(int distance) const { return window->saveImage().slot(kMarkerSlot + distance); }
    QByteArray imageBytes() const { return toBytes(window->saveImage().fileBytes()); }
    // The file label's tooltip as the player reads it.
    QString fileToolTip() const
    {
        const QString tip = control<QLabel>("lblFile")->toolTip();
        return Qt::mightBeRichText(tip) ? QTextDocumentFragment::fromHtml(tip).toPlainText() : tip;
    }

    QString writeSave(const QString& name, const std::vector<std::uint8_t>& bytes)
    {
        QString path = dir.filePath(name);
        writeFile(path, toBytes(bytes));
        return path;
    }

    // "Open File", answered in the dialog with the path (or Cancel).
    void open(const std::optional<QString>& path)
    {
        answers << path;
        control<QPushButton>("cmdOpen")->click();
    }

    QString openFixture(const PilotFields& fields = {}, const QString& name = "save.iff")
    {
        QString path = writeSave(name, makeSave(600, kMarkerOffset, fields));
        open(path);
        return path;
    }

    // A user edit of the kills text, as a paste replacing it would make.
    void editKills(const QString& text)
    {
        kills()->selectAll();
        if (text.isEmpty())
            kills()->del();
        else
            kills()->insert(text);
    }

    bool showActive()
    {
        window->show();
        window->activateWindow();
        return QTest::qWaitForWindowActive(window.get());
    }

    QTemporaryDir dir;
    std::unique_ptr<MainWindow> window;
    QList<std::optional<QString>> answers;
    QList<OpenRequest> requests;
    std::optional<int> endStatus;
};

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void layout_data();
    void layout();
    void windowFrame();
    void stackingOrder();
    void captionsFit();
    void art();
    void startState();
    void filledLists_data();
    void filledLists();
    void tabOrder_data();
    void tabOrder();
    void accessibleNames_data();
    void accessibleNames();
    void accessibleWindow();

    void openShowsTheSave_data();
    void openShowsTheSave();
    void fileNameShownAsWritten();
    void openLimitsKills();
    void openKeepsUnmatchedControls_data();
    void openKeepsUnmatchedControls();
    void openTwiceSameScreen();
    void openFailures_data();
    void openFailures();
    void cancelChangesNothing();

    void listEdits_data();
    void listEdits();
    void listTypedText_data();
    void listTypedText();
    void optionEdits();
    void killsEdits_data();
    void killsEdits();
    void killsTypedKeyByKey();

    void listHandlersReportTheirOwnName_data();
    void listHandlersReportTheirOwnName();
    void dragByBackground_data();
    void dragByBackground();

    void saveAndBackup();
    void saveBeforeAnyOpen();
    void saveFailureReported();
    void okEndsWithoutWriting();
};

void TestMainWindow::layout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QRect>("twips");

    auto row = [](const char* name, const char* caption, int left, int top, int width, int height) {
        QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(caption)
                            << QRect(left, top, width, height);
    };
    row("cmdOpen", "Open File", 150, 3870, 1155, 405);
    row("cmdSave", "Save File", 1350, 3870, 1155, 405);
    row("cmdOK", "OK", 3600, 3870, 1155, 405);
    row("cboMission", "", 1350, 1620, 3375, 315);
    row("cboRank", "", 1350, 1980, 3375, 315);
    row("cboAccess", "", 1350, 2340, 3375, 315);
    row("Label1", "Mission:", 150, 1650, 1095, 285);
    row("Label2", "Rank:", 150, 2010, 1095, 285);
    row("Label3", "Access Level:", 150, 2370, 1245, 285);
    row("Label10", "Current File:", 150, 1290, 1005, 345);
    row("lblFile", "(none)", 1350, 1290, 3375, 255);
    row("Label4", "Confirmed Kills:", 150, 3120, 1155, 285);
    row("txtKills", "", 1350, 3060, 1425, 315);
    row("lblMax", "(Max. is 25000)", 2880, 3120, 1635, 285);
    row("cboDifficulty", "", 1350, 2700, 3375, 315);
    row("Label6", "Difficulty:", 150, 2730, 1095, 285);
    row("Label7", "Pilot Model:", 150, 3510, 1005, 285);
    row("opMale", "Male", 1350, 3480, 1005, 285);
    row("opFemale", "Female", 2220, 3480, 1005, 285);
    row("Label8", nullptr, 2160, 930, 2625, 315);
    row("Image1", nullptr, 375, 90, 4185, 990);
}

void TestMainWindow::layout()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QRect, twips);

    Harness h;
    auto* widget = h.window->findChild<QWidget*>(name);
    QVERIFY(widget != nullptr);
    const QRect pixels(twips.x() / 15, twips.y() / 15, twips.width() / 15, twips.height() / 15);
    QCOMPARE(widget->geometry(), pixels);
    QCOMPARE(widget->parentWidget()->geometry(), QRect(3, 3, 327, 295));

    QColor text;
    QColor back;
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        if (!caption.isNull() || name == QLatin1String("Label8")) {
            if (!caption.isNull())
                QCOMPARE(label->text(), caption);
            text = label->palette().color(QPalette::WindowText);
            QVERIFY(!label->autoFillBackground()); // transparent
        }
    } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
        QCOMPARE(button->text(), caption);
        QVERIFY(!button->isDefault());
        QVERIFY(!button->autoDefault());
        back = button->palette().color(QPalette::Button);
        QCOMPARE(back, QColor(192, 192, 192));
    } else if (auto* option = qobject_cast<OptionButton*>(widget)) {
        QCOMPARE(option->text(), caption);
        text = option->palette().color(QPalette::WindowText);
        QVERIFY(option->autoFillBackground());
        QCOMPARE(option->palette().color(option->backgroundRole()), QColor(0, 0, 0));
    } else {
        // The combo boxes and the kills box: black on white.
        QCOMPARE(widget->palette().color(QPalette::Text), QColor(0, 0, 0));
        QCOMPARE(widget->palette().color(QPalette::Base), QColor(255, 255, 255));
    }
    if (text.isValid()) {
        const QColor expected = name == QLatin1String("lblMax") ? QColor(255, 255, 192)
                                                                 : QColor(255, 255, 255);
        QCOMPARE(text, expected);
        // An inactive window keeps its colours.
        QCOMPARE(widget->palette().color(QPalette::Inactive, QPalette::WindowText), expected);
    }
}

void TestMainWindow::windowFrame()
{
    Harness h;
    QWidget* w = h.window.get();
    QCOMPARE(w->objectName(), QStringLiteral("frmMain"));
    QVERIFY(w->windowTitle().isEmpty());
    QVERIFY(w->windowFlags().testFlag(Qt::FramelessWindowHint));
    QCOMPARE(w->windowType(), Qt::Dialog);
    QCOMPARE(w->size(), QSize(333, 301));
    QCOMPARE(w->minimumSize(), w->maximumSize());
    QCOMPARE(w->windowIcon().actualSize(QSize(32, 32)), QSize(32, 32));

    // Black client area, and the frame drawn in the three pixels around it.
    QVERIFY(h.showActive());
    const QImage shot = w->grab().toImage();
    QCOMPARE(shot.pixelColor(3, 150), QColor(0, 0, 0));
    QCOMPARE(shot.pixelColor(0, 150), QColor(192, 192, 192));
    QCOMPARE(shot.pixelColor(1, 150), QColor(255, 255, 255));
    QCOMPARE(shot.pixelColor(332, 150), QColor(0, 0, 0));
    QCOMPARE(shot.pixelColor(331, 150), QColor(128, 128, 128));

    // Centred on the screen.
    const QRect screen = w->screen()->availableGeometry();
    QVERIFY(qAbs(w->frameGeometry().center().x() - screen.center().x()) <= 1);
    QVERIFY(qAbs(w->frameGeometry().center().y() - screen.center().y()) <= 1);
}

void TestMainWindow::stackingOrder()
{
    Harness h;
    const QStringList frontToBack = {"opFemale", "opMale",   "cboDifficulty", "txtKills", "cboAccess",
                                     "cboRank",  "cboMission", "cmdOK",       "cmdSave",  "cmdOpen",
                                     "Label8",   "Label7",   "Label6",        "lblMax",   "Label4",
                                     "Image1",   "lblFile",  "Label10",       "Label3",   "Label2",
                                     "Label1"};
    // Qt stacks siblings in the order of the parent's children, back first.
    QStringList actual;
    for (QObject* child : h.control("cmdOpen")->parent()->children()) {
        if (frontToBack.contains(child->objectName()))
            actual.prepend(child->objectName());
    }
    QCOMPARE(actual, frontToBack);

    // The overlaps it settles: what is visible at a shared pixel.
    QVERIFY(h.showActive());
    QWidget* client = h.control("cmdOpen")->parentWidget();
    auto topAt = [&](int x, int y) {
        QWidget* w = client->childAt(x / 15, y / 15);
        return w != nullptr ? w->objectName() : QString();
    };
    QCOMPARE(topAt(2300, 3550), QStringLiteral("opFemale"));
    QCOMPARE(topAt(2400, 1000), QStringLiteral("Label8"));
    QCOMPARE(topAt(1370, 2400), QStringLiteral("cboAccess"));
}

void TestMainWindow::captionsFit()
{
    Harness h;
    for (auto* label : h.window->findChildren<QLabel*>()) {
        if (label->text().isEmpty())
            continue;
        const QRect ink = label->fontMetrics().boundingRect(label->text());
        QVERIFY2(ink.right() < label->width() && ink.height() <= label->height() + 3,
                 qPrintable(label->objectName() + ": " + label->text()));
    }
    for (auto* button : h.window->findChildren<QAbstractButton*>()) {
        QVERIFY2(button->sizeHint().width() <= button->width() + 10
                     || button->fontMetrics().horizontalAdvance(button->text()) + 16 <= button->width(),
                 qPrintable(button->objectName()));
    }
    QCOMPARE(h.control<QLabel>("Label8")->text().isEmpty(), false);
    QCOMPARE(h.window->font().pointSize(), 8);
}

void TestMainWindow::art()
{
    QFile bannerFile(QStringLiteral(":/banner.bmp"));
    QVERIFY(bannerFile.open(QIODevice::ReadOnly));
    const QByteArray bmp = bannerFile.readAll();
    const BmpHeader header = bmpHeader(bmp);
    QCOMPARE(header.magic, QByteArray("BM"));
    QCOMPARE(header.width, 279u);
    QCOMPARE(header.height, 66u);
    QCOMPARE(header.bitsPerPixel, quint16(24));
    QCOMPARE(header.compression, 0u); // uncompressed

    const QImage banner = QImage::fromData(bmp, "BMP");
    QCOMPARE(banner.size(), QSize(279, 66));
    const QColor black(0, 0, 0);
    for (int x = 0; x < banner.width(); ++x) {
        QCOMPARE(banner.pixelColor(x, 0), black);
        for (int y = banner.height() - 10; y < banner.height(); ++y)
            QCOMPARE(banner.pixelColor(x, y), black);
    }
    for (int y = 0; y < banner.height(); ++y) {
        QCOMPARE(banner.pixelColor(0, y), black);
        QCOMPARE(banner.pixelColor(banner.width() - 1, y), black);
    }
    QVERIFY(banner.pixelColor(60, 20) != black); // there is art inside

    QFile iconFile(QStringLiteral(":/pilotedit.ico"));
    QVERIFY(iconFile.open(QIODevice::ReadOnly));
    const QByteArray ico = iconFile.readAll();
    QCOMPARE(ico.left(6), QByteArray("\0\0\1\0\1\0", 6)); // one image
    QCOMPARE(quint8(ico[6]), quint8(32));
    QCOMPARE(quint8(ico[7]), quint8(32));
    QCOMPARE(quint8(ico[12]) | quint8(ico[13]) << 8, 8); // 256 colours
    QCOMPARE(QImage::fromData(ico, "ICO").size(), QSize(32, 32));

    // Shown unscaled at its place.
    Harness h;
    auto* image = h.control<QLabel>("Image1");
    QCOMPARE(image->pixmap().size(), QSize(279, 66));
    QVERIFY(!image->hasScaledContents());
}

void TestMainWindow::startState()
{
    ReportCatcher catcher;
    Harness h;
    QCOMPARE(h.fileLabel(), QStringLiteral("(none)"));
    QVERIFY(h.control<QLabel>("lblFile")->toolTip().isEmpty());
    QVERIFY(!h.maxShown());
    QCOMPARE(h.kills()->text(), QString());
    QVERIFY(!h.option("opMale")->isChecked());
    QVERIFY(!h.option("opFemale")->isChecked());
    for (const char* name : {"cboMission", "cboRank", "cboAccess", "cboDifficulty"}) {
        QCOMPARE(h.list(name)->ListIndex(), -1);
        QCOMPARE(h.list(name)->currentText(), QString());
    }
    QCOMPARE(h.window->markerPos(), 0);
    QCOMPARE(h.window->saveImage().fileLength(), 0);
    QVERIFY(h.showActive());
    QCOMPARE(QApplication::focusWidget(), h.control("cmdOpen"));
    QVERIFY(!catcher.reported());
}

void TestMainWindow::filledLists_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("code");

    QTest::newRow("first mission") << "cboMission" << 24 << 0 << "01: Defend Convoy" << 1;
    QTest::newRow("mission 11") << "cboMission" << 24 << 10 << "11: Attack the Supercarrier Czar" << 11;
    QTest::newRow("mission 12, code 14") << "cboMission" << 24 << 11 << "12: Recover Fuel Cells" << 14;
    QTest::newRow("mission 15, code 18") << "cboMission" << 24 << 14 << "15: Defend Reliant" << 18;
    QTest::newRow("mission 19, code 23") << "cboMission" << 24 << 18 << "19: Prisoner Rescue" << 23;
    QTest::newRow("last mission") << "cboMission" << 24 << 23 << "24: Attack Coalition Base" << 28;
    QTest::newRow("first rank") << "cboRank" << 9 << 0 << "2nd Lieutenant" << 0;
    QTest::newRow("last rank") << "cboRank" << 9 << 8 << "SQDR. Commander" << 8;
    QTest::newRow("bronze") << "cboAccess" << 4 << 0 << "Bronze" << 0;
    QTest::newRow("platinum") << "cboAccess" << 4 << 3 << "Platinum" << 3;
    QTest::newRow("easy") << "cboDifficulty" << 3 << 0 << "Easy" << 0;
    QTest::newRow("hard") << "cboDifficulty" << 3 << 2 << "Hard" << 2;
}

void TestMainWindow::filledLists()
{
    QFETCH(QString, name);
    QFETCH(int, count);
    QFETCH(int, index);
    QFETCH(QString, text);
    QFETCH(int, code);

    ReportCatcher catcher;
    Harness h;
    ComboList* list = h.list(qPrintable(name));
    QCOMPARE(list->ListCount(), count);
    QCOMPARE(list->itemText(index), text);
    QCOMPARE(list->ItemData(index), code);
    // Filling ran no handler: nothing selected, written or marked.
    QCOMPARE(list->ListIndex(), -1);
    QCOMPARE(h.fileLabel(), QStringLiteral("(none)"));
    for (int slot = 0; slot <= 2000; ++slot)
        QCOMPARE(int(h.window->saveImage().slot(slot)), 0);
    QVERIFY(!catcher.reported());
}

void TestMainWindow::tabOrder_data()
{
    QTest::addColumn<int>("model"); // -1: no save open
    QTest::addColumn<QStringList>("visited");

    const QStringList fields = {"cmdSave",  "cmdOK",         "cboMission", "cboRank",
                                "cboAccess", "txtKills", "cboDifficulty"};
    // The option pair is one stop, at the selected button when there is
    // one, as the desktop does it for a group of option buttons.
    QTest::newRow("none selected") << -1 << fields + QStringList({"opMale", "cmdOpen", "cmdSave"});
    QTest::newRow("male selected") << 0 << fields + QStringList({"opMale", "cmdOpen", "cmdSave"});
    QTest::newRow("female selected") << 1 << fields + QStringList({"opFemale", "cmdOpen", "cmdSave"});
}

void TestMainWindow::tabOrder()
{
    QFETCH(int, model);
    QFETCH(QStringList, visited);

    Harness h;
    if (model >= 0) {
        PilotFields fields;
        fields.model = model;
        h.openFixture(fields);
    }
    QVERIFY(h.showActive());
    h.control("cmdOpen")->setFocus();
    QStringList actual;
    for (int i = 0; i < visited.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        actual << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(actual, visited);
}

void TestMainWindow::accessibleNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("spoken");

    QTest::newRow("mission") << "cboMission" << "Mission";
    QTest::newRow("rank") << "cboRank" << "Rank";
    QTest::newRow("access") << "cboAccess" << "Access Level";
    QTest::newRow("difficulty") << "cboDifficulty" << "Difficulty";
    QTest::newRow("kills") << "txtKills" << "Confirmed Kills";
    QTest::newRow("male") << "opMale" << "Pilot Model: Male";
    QTest::newRow("female") << "opFemale" << "Pilot Model: Female";
}

void TestMainWindow::accessibleNames()
{
    QFETCH(QString, name);
    QFETCH(QString, spoken);

    Harness h;
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(h.control(qPrintable(name)));
    QVERIFY(face != nullptr);
    QCOMPARE(face->text(QAccessible::Name), spoken);
}

// The window has no title, yet a screen reader names it, reads the banner's
// words and meets no nameless text field.
void TestMainWindow::accessibleWindow()
{
    Harness h;
    QVERIFY(h.window->windowTitle().isEmpty());
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(h.window.get());
    QCOMPARE(window->text(QAccessible::Name), QStringLiteral("pilotedit"));
    QVERIFY(window->text(QAccessible::Description).contains("Starlancer save"));
    QAccessibleInterface* banner = QAccessible::queryAccessibleInterface(h.control("Image1"));
    QCOMPARE(banner->text(QAccessible::Name), QStringLiteral("Pilot Editor for Starlancer saves"));

    for (const char* name : {"cboMission", "cboRank", "cboAccess", "cboDifficulty"}) {
        QAccessibleInterface* field = QAccessible::queryAccessibleInterface(h.list(name)->lineEdit());
        QCOMPARE(field->text(QAccessible::Name), h.list(name)->accessibleName());
    }

    // Every text, picture and field in the window has a name.
    QList<QAccessibleInterface*> pending{window};
    int seen = 0;
    while (!pending.isEmpty()) {
        QAccessibleInterface* object = pending.takeFirst();
        ++seen;
        const QAccessible::Role role = object->role();
        if (role == QAccessible::EditableText || role == QAccessible::StaticText
            || role == QAccessible::Graphic) {
            QVERIFY2(!object->text(QAccessible::Name).isEmpty(),
                     qPrintable(object->object()->objectName() + " of "
                                + object->parent()->object()->objectName()));
        }
        for (int i = 0; i < object->childCount(); ++i)
            pending << object->child(i);
    }
    QVERIFY(seen > 20);
}

void TestMainWindow::openShowsTheSave_data()
{
    QTest::addColumn<int>("mission");
    QTest::addColumn<int>("rank");
    QTest::addColumn<int>("access");
    QTest::addColumn<int>("kills");
    QTest::addColumn<int>("difficulty");
    QTest::addColumn<int>("model");
    QTest::addColumn<QString>("missionText");
    QTest::addColumn<bool>("maxShown");

    QTest::newRow("typical") << 5 << 3 << 1 << 1234 << 1 << 0 << "05: Defend Cargo Carriers" << false;
    QTest::newRow("mission code 14, female") << 14 << 8 << 3 << 0 << 2 << 1
                                             << "12: Recover Fuel Cells" << false;
    QTest::newRow("first of all") << 1 << 0 << 0 << 255 << 0 << 0 << "01: Defend Convoy" << false;
    QTest::newRow("last mission") << 28 << 5 << 2 << 256 << 1 << 1 << "24: Attack Coalition Base" << false;
    QTest::newRow("exactly 25000 kills") << 7 << 2 << 0 << 25000 << 0 << 0 << "07: Attack Carrier Ramases" << true;
    QTest::newRow("24999 kills") << 7 << 2 << 0 << 24999 << 0 << 0 << "07: Attack Carrier Ramases" << false;
}

void TestMainWindow::openShowsTheSave()
{
    QFETCH(int, mission);
    QFETCH(int, rank);
    QFETCH(int, access);
    QFETCH(int, kills);
    QFETCH(int, difficulty);
    QFETCH(int, model);
    QFETCH(QString, missionText);
    QFETCH(bool, maxShown);

    ReportCatcher catcher;
    Harness h;
    PilotFields fields = killsFields(kills);
    fields.mission = mission;
    fields.rank = rank;
    fields.access = access;
    fields.difficulty = difficulty;
    fields.model = model;
    const QString path = h.openFixture(fields, QStringLiteral("Pilot Save.iff"));

    QVERIFY(!catcher.reported());
    QCOMPARE(h.list("cboMission")->currentText(), missionText);
    QCOMPARE(h.list("cboRank")->ListIndex(), rank);
    QCOMPARE(h.list("cboAccess")->ListIndex(), access);
    QCOMPARE(h.list("cboDifficulty")->ListIndex(), difficulty);
    QCOMPARE(h.kills()->text(), QString::number(kills));
    QCOMPARE(h.option("opMale")->isChecked(), model == 0);
    QCOMPARE(h.option("opFemale")->isChecked(), model == 1);
    QCOMPARE(h.maxShown(), maxShown);
    QCOMPARE(h.fileLabel(), QStringLiteral("Pilot Save.iff"));
    QCOMPARE(h.fileToolTip(), path);
    QCOMPARE(int(h.window->pilotValues().missionCode), mission);
    QCOMPARE(int(h.window->pilotValues().kills), kills);
    QCOMPARE(int(h.window->markerPos()), kMarkerSlot);
    // The handlers wrote back what was read: the image is the file.
    QCOMPARE(h.imageBytes(), fileContent(path));
    QCOMPARE(h.imageBytes(), toBytes(makeSave(600, kMarkerOffset, fields)));
}

// A file name that looks like markup is shown as the characters it has,
// in the label and in its tooltip.
void TestMainWindow::fileNameShownAsWritten()
{
    ReportCatcher catcher;
    Harness h;
    const QString title = QStringLiteral("<u>pilot<br>x.iff");
    const QString path = h.openFixture({}, title);
    auto* label = h.control<QLabel>("lblFile");
    auto shownWhole = [label] {
        // One line, as wide as every character of the text.
        return label->sizeHint().width() >= label->fontMetrics().horizontalAdvance(label->text())
            && label->sizeHint().height() < 2 * label->fontMetrics().height();
    };
    QCOMPARE(label->text(), title);
    QVERIFY(shownWhole());
    QCOMPARE(h.fileToolTip(), path);
    QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(label);
    QCOMPARE(spoken->text(QAccessible::Name), title);
    QCOMPARE(spoken->text(QAccessible::Description), path);

    QTest::keyClick(h.list("cboRank"), Qt::Key_Down);
    QCOMPARE(label->text(), title + "*");
    QVERIFY(shownWhole());
    h.control<QPushButton>("cmdSave")->click();
    QCOMPARE(label->text(), title + " (Saved)");
    QVERIFY(shownWhole());
    QVERIFY(!catcher.reported());
}

void TestMainWindow::openLimitsKills()
{
    ReportCatcher catcher;
    Harness h;
    const QString path = h.openFixture(killsFields(30000));

    QVERIFY(!catcher.reported());
    QCOMPARE(h.kills()->text(), QStringLiteral("25000"));
    QVERIFY(h.maxShown());
    QCOMPARE(h.imageByte(46), 97);
    QCOMPARE(h.imageByte(45), 168);
    QCOMPARE(int(h.window->pilotValues().kills), 30000);
    // The image differs from the file, and the label says so.
    QCOMPARE(h.fileLabel(), QStringLiteral("save.iff*"));
    QCOMPARE(fileContent(path), toBytes(makeSave(600, kMarkerOffset, killsFields(30000))));
}

void TestMainWindow::openKeepsUnmatchedControls_data()
{
    QTest::addColumn<int>("firstMission");
    QTest::addColumn<int>("firstModel");
    QTest::addColumn<int>("secondMission");
    QTest::addColumn<int>("secondModel");
    QTest::addColumn<int>("missionIndex");

    QTest::newRow("unknown mission after mission 5") << 5 << 1 << 12 << 1 << 4;
    QTest::newRow("mission 29 after mission 14") << 14 << 0 << 29 << 0 << 11;
    QTest::newRow("unknown pilot model after female") << 5 << 1 << 6 << 2 << 5;
    QTest::newRow("unknown pilot model after male") << 5 << 0 << 6 << 255 << 5;
}

void TestMainWindow::openKeepsUnmatchedControls()
{
    QFETCH(int, firstMission);
    QFETCH(int, firstModel);
    QFETCH(int, secondMission);
    QFETCH(int, secondModel);
    QFETCH(int, missionIndex);

    ReportCatcher catcher;
    Harness h;
    PilotFields first;
    first.mission = firstMission;
    first.model = firstModel;
    h.openFixture(first, QStringLiteral("first.iff"));
    PilotFields second;
    second.mission = secondMission;
    second.model = secondModel;
    second.rank = 7;
    const QString path = h.openFixture(second, QStringLiteral("second.iff"));

    QVERIFY(!catcher.reported());
    QCOMPARE(h.list("cboMission")->ListIndex(), missionIndex);
    QCOMPARE(h.option("opMale")->isChecked(), firstModel == 0);
    QCOMPARE(h.option("opFemale")->isChecked(), firstModel == 1);
    QCOMPARE(h.list("cboRank")->ListIndex(), 7);
    // The image keeps the bytes as read.
    QCOMPARE(h.imageBytes(), fileContent(path));
    QCOMPARE(h.fileLabel(), QStringLiteral("second.iff"));
}

void TestMainWindow::openTwiceSameScreen()
{
    ReportCatcher catcher;
    Harness h;
    const QString path = h.openFixture();
    const QImage firstScreen = h.window->grab().toImage();
    h.open(path);
    QCOMPARE(h.window->grab().toImage(), firstScreen);
    QCOMPARE(h.imageBytes(), fileContent(path));

    // A second save replaces unsaved edits of the first without a question.
    QTest::keyClick(h.list("cboRank"), Qt::Key_Down);
    QCOMPARE(h.fileLabel(), QStringLiteral("save.iff*"));
    PilotFields other;
    other.rank = 1;
    h.openFixture(other, QStringLiteral("other.iff"));
    QCOMPARE(h.fileLabel(), QStringLiteral("other.iff"));
    QCOMPARE(h.list("cboRank")->ListIndex(), 1);
    QCOMPARE(fileContent(path), toBytes(makeSave(600, kMarkerOffset)));
    QVERIFY(!catcher.reported());
}

void TestMainWindow::openFailures_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("module");
    QTest::addColumn<bool>("titleShown");

    PilotFields rank9;
    rank9.rank = 9;
    PilotFields access4;
    access4.access = 4;
    PilotFields difficulty3;
    difficulty3.difficulty = 3;
    PilotFields highKills;
    highKills.killsHigh = 128;
    QTest::newRow("rank 9") << toBytes(makeSave(600, kMarkerOffset, rank9)) << "380" << "ParseFile" << false;
    QTest::newRow("access level 4") << toBytes(makeSave(600, kMarkerOffset, access4)) << "380" << "ParseFile" << false;
    QTest::newRow("difficulty 3") << toBytes(makeSave(600, kMarkerOffset, difficulty3)) << "380" << "ParseFile" << false;
    QTest::newRow("kills high byte 128") << toBytes(makeSave(600, kMarkerOffset, highKills)) << "6" << "ParseFile" << false;
    QTest::newRow("no marker") << toBytes(makeSave(600, -1)) << "321" << "ParseFile" << false;
    QTest::newRow("2000 bytes") << toBytes(makeSave(2000, kMarkerOffset)) << "9" << "ReadFile" << false;
}

void TestMainWindow::openFailures()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, number);
    QFETCH(QString, module);

    ReportCatcher catcher;
    Harness h;
    const QString path = h.writeSave(QStringLiteral("bad.iff"),
                                     std::vector<std::uint8_t>(content.begin(), content.end()));
    h.open(path);

    QCOMPARE(catcher.boxes, 1);
    QCOMPARE(QString::fromStdString(catcher.number()), number);
    QCOMPARE(QString::fromStdString(catcher.module()), module);
    QCOMPARE(catcher.exitStatus, 1);
    // The last display step, the title, is never reached.
    QVERIFY(h.fileLabel() != QStringLiteral("bad.iff"));
    QCOMPARE(fileContent(path), content);
}

void TestMainWindow::cancelChangesNothing()
{
    ReportCatcher catcher;
    Harness h;
    h.open(std::nullopt);
    QVERIFY(!catcher.reported());
    QCOMPARE(h.fileLabel(), QStringLiteral("(none)"));
    QCOMPARE(h.list("cboMission")->ListIndex(), -1);
    QCOMPARE(h.kills()->text(), QString());
    QVERIFY(!h.option("opMale")->isChecked() && !h.option("opFemale")->isChecked());
    QCOMPARE(h.requests.size(), 1);
    QCOMPARE(h.requests[0].nameFilters.size(), 2);
    QCOMPARE(h.requests[0].selectedFilter, 1);
    QVERIFY(h.requests[0].startFolder.isEmpty());
    QCOMPARE(h.requests[0].parent, h.window.get());

    // After an edit, a cancel keeps the image, the values and the label.
    const QString path = h.openFixture();
    QTest::keyClick(h.list("cboRank"), Qt::Key_Down);
    const QByteArray edited = h.imageBytes();
    h.open(std::nullopt);
    QCOMPARE(h.imageBytes(), edited);
    QCOMPARE(h.fileLabel(), QStringLiteral("save.iff*"));
    QCOMPARE(h.list("cboRank")->ListIndex(), 4);
    // The dialog started in the folder of the file chosen last.
    QCOMPARE(h.requests.last().startFolder, QFileInfo(path).absolutePath());
    QVERIFY(!catcher.reported());
}

void TestMainWindow::listEdits_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("distance");
    QTest::addColumn<int>("code");

    // The fixture holds mission 5 (index 4), rank 3, access 1, difficulty 1.
    QTest::newRow("mission down") << "cboMission" << int(Qt::Key_Down) << 1 << 6;
    QTest::newRow("mission up") << "cboMission" << int(Qt::Key_Up) << 1 << 4;
    QTest::newRow("rank down") << "cboRank" << int(Qt::Key_Down) << 37 << 4;
    QTest::newRow("access up") << "cboAccess" << int(Qt::Key_Up) << 41 << 0;
    QTest::newRow("difficulty down") << "cboDifficulty" << int(Qt::Key_Down) << 333 << 2;
}

void TestMainWindow::listEdits()
{
    QFETCH(QString, name);
    QFETCH(int, key);
    QFETCH(int, distance);
    QFETCH(int, code);

    ReportCatcher catcher;
    Harness h;
    const QString path = h.openFixture();
    const QByteArray before = h.imageBytes();
    QVERIFY(h.showActive());
    h.list(qPrintable(name))->setFocus();
    QTest::keyClick(h.list(qPrintable(name)), Qt::Key(key));

    QCOMPARE(h.imageByte(distance), code);
    // Only that byte changed.
    QByteArray expected = before;
    expected[kMarkerOffset + distance] = char(code);
    QCOMPARE(h.imageBytes(), expected);
    QCOMPARE(h.fileLabel(), QStringLiteral("save.iff*"));

    // Two edits in a row still give one marker; the file is untouched.
    QTest::keyClick(h.list(qPrintable(name)), Qt::Key(key));
    QCOMPARE(h.fileLabel(), QStringLiteral("save.iff*"));
    QCOMPARE(fileContent(path), before);
    QVERIFY(!catcher.reported());
}

void TestMainWindow::listTypedText_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("distance");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("ending");
    QTest::addColumn<int>("code"); // the code the image then holds
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("label");

    // The fixture holds rank 3 (Captain) and mission 5.
    QTest::newRow("a rank, Return") << "cboRank" << 37 << "Commander" << "return" << 6
                                    << "Commander" << "save.iff*";
    QTest::newRow("a rank in small letters, focus leaves")
        << "cboRank" << 37 << "flight commander" << "focus out" << 7 << "Flight Commander"
        << "save.iff*";
    QTest::newRow("a mission, Return") << "cboMission" << 1 << "11: attack the supercarrier czar"
                                       << "return" << 11 << "11: Attack the Supercarrier Czar"
                                       << "save.iff*";
    QTest::newRow("no rank, Return") << "cboRank" << 37 << "Colonel" << "return" << 3 << "Captain"
                                     << "save.iff";
    QTest::newRow("no rank, then Save") << "cboRank" << 37 << "Colonel" << "save" << 3 << "Captain"
                                        << "save.iff (Saved)";
    QTest::newRow("a rank, then Save") << "cboRank" << 37 << "SQDR. Commander" << "save" << 8
                                       << "SQDR. Commander" << "save.iff (Saved)";
}

// Typing into a list runs nothing; what is left when the player is done
// either chooses the row it names, as the mouse would, or gives way to the
// selected row, so the window never shows a value the save does not hold.
void TestMainWindow::listTypedText()
{
    QFETCH(QString, name);
    QFETCH(int, distance);
    QFETCH(QString, typed);
    QFETCH(QString, ending);
    QFETCH(int, code);
    QFETCH(QString, shown);
    QFETCH(QString, label);

    ReportCatcher catcher;
    Harness h;
    const QString path = h.openFixture();
    const QByteArray before = h.imageBytes();
    QVERIFY(h.showActive());
    ComboList* list = h.list(qPrintable(name));
    list->setFocus();
    list->lineEdit()->selectAll();
    QTest::keyClicks(list, typed);
    QCOMPARE(h.imageBytes(), before);
    QCOMPARE(h.fileLabel(), QStringLiteral("save.iff"));

    if (ending == QLatin1String("return"))
        QTest::keyClick(list, Qt::Key_Return);
    else if (ending == QLatin1String("focus out"))
        h.kills()->setFocus();
    else
        QTest::mouseClick(h.control<QPushButton>("cmdSave"), Qt::LeftButton);

    QCOMPARE(list->currentText(), shown);
    QCOMPARE(h.imageByte(distance), code);
    QByteArray expected = before;
    expected[kMarkerOffset + distance] = char(code);
    QCOMPARE(h.imageBytes(), expected);
    QCOMPARE(h.fileLabel(), label);
    QCOMPARE(list->ListCount(), name == QLatin1String("cboRank") ? 9 : 24);
    // What the window shows is what the file holds.
    QCOMPARE(fileContent(path), ending == QLatin1String("save") ? expected : before);
    QVERIFY(!catcher.reported());
}

void TestMainWindow::optionEdits()
{
    ReportCatcher catcher;
    Harness h;
    h.openFixture();
    QVERIFY(h.showActive());

    QTest::mouseClick(h.option("opFemale"), Qt::LeftButton);
    QCOMPARE(h.imageByte(335), 1);
    QCOMPARE(int(h.window->pilotValues().pilotModel), 1);
    QVERIFY(!h.option("opMale")->isChecked());
    QCOMPARE(h.fileLabel(), QStringLiteral("save.iff*"));

    QTest::mouseClick(h.option("opMale"), Qt::LeftButton);
    QCOMPARE(h.imageByte(335), 0);
    QCOMPARE(int(h.window->pilotValues().pilotModel), 0);
    QVERIFY(!catcher.reported());
}

void TestMainWindow::killsEdits_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("written"); // -1: nothing written
    QTest::addColumn<bool>("maxBefore");
    QTest::addColumn<bool>("maxAfter");

    QTest::newRow("above the limit") << "30000" << "25000" << 25000 << false << true;
    QTest::newRow("the limit") << "25000" << "25000" << 25000 << false << true;
    QTest::newRow("below the limit") << "24999" << "24999" << 24999 << true << false;
    QTest::newRow("limit with a leading zero") << "025000" << "025000" << 25000 << true << false;
    QTest::newRow("limit with a fraction") << "25000.0" << "25000.0" << 25000 << true << false;
    QTest::newRow("zero") << "0" << "0" << 0 << false << false;
    QTest::newRow("half down to even") << "12.5" << "12.5" << 12 << false << false;
    QTest::newRow("half up to even") << "13.5" << "13.5" << 14 << false << false;
    QTest::newRow("exponent") << "1e3" << "1e3" << 1000 << false << false;
    QTest::newRow("blanks and sign") << " +300 " << " +300 " << 300 << false << false;
    QTest::newRow("empty keeps shown max") << "" << "" << -1 << true << true;
    QTest::newRow("empty keeps hidden max") << "" << "" << -1 << false << false;
    QTest::newRow("letters") << "abc" << "abc" << -1 << true << true;
    QTest::newRow("lone minus") << "-" << "-" << -1 << false << false;
    QTest::newRow("lone plus") << "+" << "+" << -1 << true << true;
    QTest::newRow("decimal comma") << "12,5" << "12,5" << -1 << false << false;
    // Mend: a negative count becomes 0 instead of ending the program.
    QTest::newRow("minus one") << "-1" << "0" << 0 << true << false;
    QTest::newRow("rounds to minus one") << "-0.6" << "0" << 0 << false << false;
    QTest::newRow("rounds to zero") << "-0.4" << "-0.4" << 0 << false << false;
    // Mend: beyond the 32-bit range counts as above the limit.
    QTest::newRow("beyond 32 bits") << "99999999999" << "25000" << 25000 << false << true;
    QTest::newRow("far beyond") << "1e400" << "25000" << 25000 << false << true;
    QTest::newRow("far below") << "-99999999999" << "0" << 0 << false << false;
}

void TestMainWindow::killsEdits()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(int, written);
    QFETCH(bool, maxBefore);
    QFETCH(bool, maxAfter);

    ReportCatcher catcher;
    Harness h;
    h.openFixture(killsFields(maxBefore ? 25000 : 1234));
    QCOMPARE(h.maxShown(), maxBefore);
    const QByteArray before = h.imageBytes();

    h.editKills(typed);

    QVERIFY2(!catcher.reported(), catcher.text.c_str());
    QCOMPARE(h.kills()->text(), shown);
    QCOMPARE(h.maxShown(), maxAfter);
    if (written < 0) {
        QCOMPARE(h.imageBytes(), before);
        QCOMPARE(h.fileLabel(), QStringLiteral("save.iff"));
    } else {
        QCOMPARE(h.imageByte(46), written / 256);
        QCOMPARE(h.imageByte(45), written % 256);
        QByteArray expected = before;
        expected[kMarkerOffset + 46] = char(written / 256);
        expected[kMarkerOffset + 45] = char(written % 256);
        QCOMPARE(h.imageBytes(), expected);
        // Mend: a kills edit marks the file as changed.
        QCOMPARE(h.fileLabel(), QStringLiteral("save.iff*"));
    }
    // The kills edit leaves the value read from the file alone.
    QCOMPARE(int(h.window->pilotValues().kills), maxBefore ? 25000 : 1234);
}

void TestMainWindow::killsTypedKeyByKey()
{
    ReportCatcher catcher;
    Harness h;
    h.openFixture();
    QVERIFY(h.showActive());
    h.kills()->setFocus();
    h.kills()->selectAll();
    QTest::keyClicks(h.kills(), QStringLiteral("30000"));
    QCOMPARE(h.kills()->text(), QStringLiteral("25000"));
    QVERIFY(h.maxShown());
    QCOMPARE(h.imageByte(46), 97);
    QCOMPARE(h.imageByte(45), 168);

    QTest::keyClick(h.kills(), Qt::Key_Backspace);
    QCOMPARE(h.kills()->text(), QStringLiteral("2500"));
    QVERIFY(!h.maxShown());
    QCOMPARE(h.imageByte(46), 9);
    QCOMPARE(h.imageByte(45), 196);
    QVERIFY(!catcher.reported());
}

void TestMainWindow::listHandlersReportTheirOwnName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("module");

    QTest::newRow("mission") << "cboMission" << "cboMission_Click";
    QTest::newRow("rank") << "cboRank" << "cboRank_Click";
    QTest::newRow("access") << "cboAccess" << "cboAccess_Click";
    QTest::newRow("difficulty") << "cboDifficulty" << "cboDifficulty_Click";
}

void TestMainWindow::listHandlersReportTheirOwnName()
{
    QFETCH(QString, name);
    QFETCH(QString, module);

    ReportCatcher catcher;
    Harness h;
    h.openFixture();
    QVERIFY(h.showActive());
    // An item code beyond 16 bits cannot be stored: overflow in the handler.
    ComboList* list = h.list(qPrintable(name));
    list->SetItemData(1, 70000);
    list->setFocus();
    list->SetListIndex(0);
    QTest::keyClick(list, Qt::Key_Down);

    QCOMPARE(catcher.boxes, 1);
    QCOMPARE(QString::fromStdString(catcher.number()), QStringLiteral("6"));
    QCOMPARE(QString::fromStdString(catcher.module()), module);
}

void TestMainWindow::dragByBackground_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QPoint>("at");

    QTest::newRow("black background") << "clientArea" << QPoint(5, 150);
    QTest::newRow("a caption") << "Label2" << QPoint(5, 5);
    QTest::newRow("the banner") << "Image1" << QPoint(100, 30);
}

void TestMainWindow::dragByBackground()
{
    QFETCH(QString, target);
    QFETCH(QPoint, at);

    Harness h;
    QVERIFY(h.showActive());
    QWidget* widget = h.control(qPrintable(target));
    QVERIFY(widget != nullptr);
    const QPoint start = h.window->pos();
    QTest::mousePress(widget, Qt::LeftButton, {}, at);
    QTest::mouseMove(widget, at + QPoint(40, 25));
    QTest::mouseRelease(widget, Qt::LeftButton, {}, at + QPoint(40, 25));
    QTRY_COMPARE(h.window->pos(), start + QPoint(40, 25));

    // A control keeps its clicks: pressing a button does not move the window.
    const QPoint after = h.window->pos();
    QWidget* button = h.control("cmdSave");
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseMove(button, QPoint(45, 30));
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(45, 30));
    QCOMPARE(h.window->pos(), after);
}

void TestMainWindow::saveAndBackup()
{
    ReportCatcher catcher;
    Harness h;
    const QString path = h.openFixture();
    const QByteArray original = fileContent(path);
    QVERIFY(h.showActive());
    h.list("cboRank")->setFocus();
    QTest::keyClick(h.list("cboRank"), Qt::Key_Down);
    h.editKills(QStringLiteral("4321"));
    const QByteArray edited = h.imageBytes();
    QVERIFY(edited != original);

    h.control<QPushButton>("cmdSave")->click();
    QVERIFY(!catcher.reported());
    QCOMPARE(fileContent(path), edited);
    QCOMPARE(fileContent(h.dir.filePath(QStringLiteral("save.BKP"))), original);
    QCOMPARE(h.fileLabel(), QStringLiteral("save.iff (Saved)"));

    // Saving again writes again and makes a new backup of what is there.
    h.control<QPushButton>("cmdSave")->click();
    QCOMPARE(fileContent(h.dir.filePath(QStringLiteral("save.BKP"))), edited);

    // Edits after a save mark the file again: lists, and (mend) the kills
    // and the pilot model.
    h.editKills(QStringLiteral("5"));
    QCOMPARE(h.fileLabel(), QStringLiteral("save.iff*"));
    h.control<QPushButton>("cmdSave")->click();
    QTest::mouseClick(h.option("opFemale"), Qt::LeftButton);
    QCOMPARE(h.fileLabel(), QStringLiteral("save.iff*"));
    h.control<QPushButton>("cmdSave")->click();
    QTest::keyClick(h.list("cboRank"), Qt::Key_Down);
    QCOMPARE(h.fileLabel(), QStringLiteral("save.iff*"));
    QVERIFY(!catcher.reported());
}

void TestMainWindow::saveBeforeAnyOpen()
{
    ReportCatcher catcher;
    Harness h;
    QVERIFY(h.showActive());
    h.list("cboRank")->setFocus();
    QTest::keyClick(h.list("cboRank"), Qt::Key_Down);
    QCOMPARE(h.fileLabel(), QStringLiteral("*"));
    h.control<QPushButton>("cmdSave")->click();
    QCOMPARE(h.fileLabel(), QStringLiteral("*"));
    QVERIFY(QDir(h.dir.path()).entryList(QDir::Files).isEmpty());
    QVERIFY(!catcher.reported());
}

void TestMainWindow::saveFailureReported()
{
    ReportCatcher catcher;
    Harness h;
    const QString path = h.openFixture();
    QVERIFY(QFile::remove(path));
    h.control<QPushButton>("cmdSave")->click();
    QCOMPARE(QString::fromStdString(catcher.module()), QStringLiteral("SaveFile"));
    QCOMPARE(QString::fromStdString(catcher.number()), QStringLiteral("53"));
    QCOMPARE(h.fileLabel(), QStringLiteral("save.iff"));
}

void TestMainWindow::okEndsWithoutWriting()
{
    ReportCatcher catcher;
    Harness h;
    const QString path = h.openFixture();
    const QByteArray original = fileContent(path);
    QVERIFY(h.showActive());
    h.editKills(QStringLiteral("77"));
    h.control<QPushButton>("cmdOK")->click();

    QCOMPARE(h.endStatus, std::optional<int>(0));
    QVERIFY(!h.window->isVisible());
    QCOMPARE(fileContent(path), original);
    QVERIFY(!QFile::exists(h.dir.filePath(QStringLiteral("save.BKP"))));
    QVERIFY(!catcher.reported());
}

QTEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
