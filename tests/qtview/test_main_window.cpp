// What the Qt window adds to the form: widgets built from the layout table,
// the look, focus and keyboard, the dialogs, and the form's state on screen.
#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <optional>

#include "bmp_header.h"
#include "form/layout.h"
#include "qtview/controls.h"
#include "report_catcher.h"
#include "save_fixture.h"
#include "window_harness.h"

using pilotedit::qtview::ComboList;
using pilotedit::qtview::OptionButton;
namespace form = pilotedit::form;
// Needed so FileCaption can be a QTest data column and be fetched in listTypedText.
Q_DECLARE_METATYPE(form::FileCaption)

namespace {

using Harness = WindowHarness;
constexpr int kMarkerOffset = kFixtureMarkerOffset;
// The marker position the form should report once a fixture is open: one past the offset the
// fixture writes its marker at.
constexpr int kMarkerSlot = kMarkerOffset + 1;

// Converts the table's colour channel by channel; the QColor is opaque.
QColor qtColour(const form::Colour& colour)
{
    return {colour.red, colour.green, colour.blue};
}

// Finds a control's id by its object name with a linear search of the layout table. An unknown
// name stops the whole run through qFatal instead of failing one data row.
form::ControlId controlId(const QString& name)
{
    for (const form::ControlLayout& row : form::layoutTable()) {
        if (name == QLatin1String(row.name))
            return row.id;
    }
    qFatal("no control %s", qPrintable(name));
}

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void layoutFromTheTable();
    void windowFrame();
    void stackingOrder();
    void captionsFit();
    void art();
    void startState();
    void listsShowTheForm();
    void tabOrder_data();
    void tabOrder();
    void accessibleNames_data();
    void accessibleNames();
    void accessibleWindow();
    void accessibleAsDialog();

    void openShowsTheSave_data();
    void openShowsTheSave();
    void fileNameShownAsWritten();
    void openTwiceSameScreen();
    void cancelChangesNothing();

    void listEdits_data();
    void listEdits();
    void listTypedText_data();
    void listTypedText();
    void optionEdits();
    void killsTypedKeyByKey();
    void dragByBackground_data();
    void dragByBackground();

    void saveClickSaves();
    void okClickEnds();
    void closingWhileTypingRunsNothing();
};

// Every control stands where the table puts it, in its colours.
void TestMainWindow::layoutFromTheTable()
{
    Harness h;
    for (const form::ControlLayout& entry : form::layoutTable()) {
        const QString name = QString::fromLatin1(entry.name);
        auto* widget = h.window->findChild<QWidget*>(name);
        QVERIFY2(widget != nullptr, entry.name);
        // The table is in units of 15 per pixel, truncated; a left edge of 1500 becomes pixel 100.
        const QRect pixels(entry.box.left / 15, entry.box.top / 15, entry.box.width / 15,
                           entry.box.height / 15);
        QCOMPARE(widget->geometry(), pixels);
        // Every control sits in the client area. It is inset 3 pixels on each side of the 333 x
        // 301 window: 3 + 327 + 3 = 333 and 3 + 295 + 3 = 301.
        QCOMPARE(widget->parentWidget()->geometry(), QRect(3, 3, 327, 295));
        // isVisibleTo works before the window is shown, so hidden controls are checked without
        // showing anything.
        QCOMPARE(widget->isVisibleTo(h.window.get()), entry.visible);
        const QString caption = QString::fromLatin1(entry.caption);

        // Only labels and option buttons set this, so the colour check below is skipped for the
        // other kinds.
        QColor text;
        switch (entry.kind) {
        case form::ControlKind::Label: {
            auto* label = qobject_cast<QLabel*>(widget);
            QCOMPARE(label->text(), caption);
            text = label->palette().color(QPalette::WindowText);
            QVERIFY(!label->autoFillBackground()); // transparent
            break;
        }
        case form::ControlKind::PushButton: {
            auto* button = qobject_cast<QPushButton*>(widget);
            QCOMPARE(button->text(), caption);
            // Neither default nor auto-default, so Return in a field presses no button.
            QVERIFY(!button->isDefault());
            QVERIFY(!button->autoDefault());
            QCOMPARE(button->palette().color(QPalette::Button), QColor(192, 192, 192));
            break;
        }
        case form::ControlKind::OptionButton: {
            auto* option = qobject_cast<OptionButton*>(widget);
            QCOMPARE(option->text(), caption);
            text = option->palette().color(QPalette::WindowText);
            QVERIFY(option->autoFillBackground());
            // Option buttons paint their own black background instead of showing through.
            QCOMPARE(option->palette().color(option->backgroundRole()), QColor(0, 0, 0));
            break;
        }
        case form::ControlKind::ComboBox:
        case form::ControlKind::TextBox:
            // Black on white.
            QCOMPARE(widget->palette().color(QPalette::Text), QColor(0, 0, 0));
            QCOMPARE(widget->palette().color(QPalette::Base), QColor(255, 255, 255));
            break;
        case form::ControlKind::Image:
            break;
        }
        if (text.isValid()) {
            QCOMPARE(text, qtColour(entry.text));
            // An inactive window keeps its colours.
            QCOMPARE(widget->palette().color(QPalette::Inactive, QPalette::WindowText), text);
        }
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
    // Equal minimum and maximum sizes fix the window at 333 x 301.
    QCOMPARE(w->minimumSize(), w->maximumSize());
    QCOMPARE(w->windowIcon().actualSize(QSize(32, 32)), QSize(32, 32));

    // Black client area, and the frame drawn in the three pixels around it.
    QVERIFY(h.showActive());
    // Taken after showing, so the frame painting is in the picture.
    const QImage shot = w->grab().toImage();
    // Column 3 is the first client pixel and is black. Columns 0 and 1 are the light grey and
    // white of the frame's left rings, and columns 332 and 331 are its black and dark grey right
    // rings.
    QCOMPARE(shot.pixelColor(3, 150), QColor(0, 0, 0));
    QCOMPARE(shot.pixelColor(0, 150), QColor(192, 192, 192));
    QCOMPARE(shot.pixelColor(1, 150), QColor(255, 255, 255));
    QCOMPARE(shot.pixelColor(332, 150), QColor(0, 0, 0));
    QCOMPARE(shot.pixelColor(331, 150), QColor(128, 128, 128));

    // Centred on the screen.
    const QRect screen = w->screen()->availableGeometry();
    // Allows one pixel either way, since an odd window width cannot always sit exactly on the
    // screen's centre.
    QVERIFY(qAbs(w->frameGeometry().center().x() - screen.center().x()) <= 1);
    QVERIFY(qAbs(w->frameGeometry().center().y() - screen.center().y()) <= 1);
}

void TestMainWindow::stackingOrder()
{
    Harness h;
    // backToFront is turned around by prepending, so the expected list reads front first.
    QStringList frontToBack;
    for (const form::ControlId id : form::backToFront())
        frontToBack.prepend(QString::fromLatin1(form::layoutOf(id).name));
    // Qt stacks siblings in the order of the parent's children, back first.
    QStringList actual;
    // Children come back first; prepending those that are table controls gives front first too,
    // and widgets not in the table are ignored.
    for (QObject* child : h.control("cmdOpen")->parent()->children()) {
        if (frontToBack.contains(child->objectName()))
            actual.prepend(child->objectName());
    }
    QCOMPARE(actual, frontToBack);

    // The overlaps it settles: what is visible at a shared pixel.
    QVERIFY(h.showActive());
    QWidget* client = h.control("cmdOpen")->parentWidget();
    // Takes a point in table units and returns the name of the topmost child there, or an empty
    // string if there is none.
    auto topAt = [&](int x, int y) {
        QWidget* w = client->childAt(x / 15, y / 15);
        return w != nullptr ? w->objectName() : QString();
    };
    // Each point lies where two controls overlap, so the name shows which one the stacking puts on
    // top.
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
        // A label's text must fit its width, and its ink may be at most 3 pixels taller than the
        // label.
        const QRect ink = label->fontMetrics().boundingRect(label->text());
        QVERIFY2(ink.right() < label->width() && ink.height() <= label->height() + 3,
                 qPrintable(label->objectName() + ": " + label->text()));
    }
    for (auto* button : h.window->findChildren<QAbstractButton*>()) {
        // A button passes if its size hint is within 10 pixels of its width, or if its text plus
        // 16 pixels of margin fits.
        QVERIFY2(button->sizeHint().width() <= button->width() + 10
                     || button->fontMetrics().horizontalAdvance(button->text()) + 16 <= button->width(),
                 qPrintable(button->objectName()));
    }
    // Label8 must have a caption, so the loop above had at least that label to check.
    QCOMPARE(h.control<QLabel>("Label8")->text().isEmpty(), false);
    QCOMPARE(h.window->font().pointSize(), 8);
}

void TestMainWindow::art()
{
    QFile bannerFile(QStringLiteral(PILOTEDIT_SOURCE_DIR "/resources/banner.bmp"));
    QVERIFY(bannerFile.open(QIODevice::ReadOnly));
    const QByteArray bmp = bannerFile.readAll();
    const BmpHeader header = bmpHeader(bmp);
    QCOMPARE(header.magic, QByteArray("BM"));
    QCOMPARE(header.width, 279u);
    QCOMPARE(header.height, 66u);
    QCOMPARE(header.bitsPerPixel, quint16(24));
    QCOMPARE(header.compression, 0u); // uncompressed

    // Decoded from the same bytes, so the header checks and the pixel checks are about one file.
    const QImage banner = QImage::fromData(bmp, "BMP");
    QCOMPARE(banner.size(), QSize(279, 66));
    const QColor black(0, 0, 0);
    // Black along the top row and in the lowest 10 rows; the loop below adds the left and right
    // columns.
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

    // Shown unscaled at its place.
    Harness h;
    auto* image = h.control<QLabel>("Image1");
    // The pixmap keeps the file's size and is not stretched to the label.
    QCOMPARE(image->pixmap().size(), QSize(279, 66));
    QVERIFY(!image->hasScaledContents());
}

void TestMainWindow::startState()
{
    ReportCatcher catcher;
    Harness h;
    // No file is open yet, so the label shows the placeholder and has no tooltip for a path.
    QCOMPARE(h.fileLabel(), QStringLiteral("(none)"));
    QVERIFY(h.control<QLabel>("lblFile")->toolTip().isEmpty());
    QVERIFY(!h.maxShown());
    QCOMPARE(h.kills()->text(), QString());
    QVERIFY(!h.option("opMale")->isChecked());
    QVERIFY(!h.option("opFemale")->isChecked());
    for (const char* name : {"cboMission", "cboRank", "cboAccess", "cboDifficulty"}) {
        // Index -1 means no row is selected, and the edit text is empty too.
        QCOMPARE(h.list(name)->currentIndex(), -1);
        QCOMPARE(h.list(name)->currentText(), QString());
    }
        QVERIFY(h.showActive());
    // The first focus lands on cmdOpen once the window is shown and active.
    QCOMPARE(QApplication::focusWidget(), h.control("cmdOpen"));
    QVERIFY(!catcher.reported());
}

// The lists show the form's items, and no selection until a save is open.
void TestMainWindow::listsShowTheForm()
{
    Harness h;
    for (const form::ControlLayout& entry : form::layoutTable()) {
        if (entry.kind != form::ControlKind::ComboBox)
            continue;
        ComboList* list = h.list(entry.name);
        // Each list holds the form's items in the form's order.
        const auto& items = h.window->form().list(entry.id)->items();
        QCOMPARE(list->count(), int(items.size()));
        for (int i = 0; i < list->count(); ++i)
            QCOMPARE(list->itemText(i), QString::fromStdString(items[std::size_t(i)].text));
        QCOMPARE(list->currentIndex(), -1);
        QCOMPARE(list->currentText(), QString());
    }
}

void TestMainWindow::tabOrder_data()
{
    QTest::addColumn<int>("model"); // -1: no save open
    QTest::addColumn<QStringList>("visited");

    // The fields after cmdSave in tab order; the rows add the option stop and wrap back through
    // cmdOpen to cmdSave.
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
    // Only the rows with a model open a save, so the option pair can have a selection.
    if (model >= 0) {
        PilotFields fields;
        fields.model = model;
        QVERIFY(!h.openFixture(fields).isEmpty());
    }
    QVERIFY(h.showActive());
    // Each Tab goes to whichever widget holds the focus then, so the loop follows the chain one
    // stop at a time, for as many stops as the row expects.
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
    // Asks Qt's accessibility layer for the name a screen reader would announce.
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
    // The accessible name and description stand in for the missing title.
    QCOMPARE(window->text(QAccessible::Name), QStringLiteral("pilotedit"));
    QVERIFY(window->text(QAccessible::Description).contains("Starlancer save"));
    QAccessibleInterface* banner = QAccessible::queryAccessibleInterface(h.control("Image1"));
    QCOMPARE(banner->text(QAccessible::Name), QStringLiteral("Pilot Editor for Starlancer saves"));

    for (const char* name : {"cboMission", "cboRank", "cboAccess", "cboDifficulty"}) {
        // An editable list's inner line edit must carry the same name as the list, or a reader
        // would hit it nameless.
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
    // Guards against a tree that stops early, which would pass the name check trivially.
    QVERIFY(seen > 20);
}

// To a screen reader the window is a dialog, not the filler Qt makes of a
// plain widget, and each field in it, reached from the window as a screen
// reader goes, is still called by its caption.
void TestMainWindow::accessibleAsDialog()
{
    Harness h;
    QVERIFY(h.showActive());
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(h.window.get());
    QVERIFY(window != nullptr);
    QCOMPARE(window->role(), QAccessible::Dialog);
    QCOMPARE(window->text(QAccessible::Name), QStringLiteral("pilotedit"));
    QVERIFY(window->state().active);

    // Records each object's spoken name as reached from the window, since that path can differ
    // from asking the widget directly.
    QHash<QObject*, QString> spoken;
    QList<QAccessibleInterface*> pending{window};
    while (!pending.isEmpty()) {
        QAccessibleInterface* object = pending.takeFirst();
        spoken.insert(object->object(), object->text(QAccessible::Name));
        for (int i = 0; i < object->childCount(); ++i)
            pending << object->child(i);
    }
    int fields = 0;
    const auto& table = form::layoutTable();
    for (const form::ControlLayout& row : table) {
        if (row.kind != form::ControlKind::ComboBox && row.kind != form::ControlKind::TextBox
            && row.kind != form::ControlKind::OptionButton)
            continue;
        ++fields;
        // The table's own accessible name wins. Without one, the caption of the labelling row is
        // used with its trailing colon dropped, so a caption "X:" is spoken as "X".
        QString name = QString::fromLatin1(row.accessibleName);
        if (row.accessibleName == nullptr) {
            name = QString::fromLatin1(table[static_cast<std::size_t>(row.labelledBy)].caption);
            if (name.endsWith(QLatin1Char(':')))
                name.chop(1);
        }
        QWidget* field = h.control(row.name);
        QVERIFY2(spoken.contains(field), row.name);
        QCOMPARE(spoken.value(field), name);
        if (row.kind == form::ControlKind::ComboBox) {
            auto* list = qobject_cast<QComboBox*>(field);
            // For lists, the inner line edit must be spoken with the same name as the list.
            QVERIFY2(spoken.contains(list->lineEdit()), row.name);
            QCOMPARE(spoken.value(list->lineEdit()), name);
        }
    }
    // Four lists, one text box and two option buttons.
    QCOMPARE(fields, 7);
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

    // Columns: mission code, rank, access, kills, difficulty and model, then the expected mission
    // text and whether the maximum label shows.
    QTest::newRow("typical") << 5 << 3 << 1 << 1234 << 1 << 0 << "05: Defend Cargo Carriers" << false;
    // Mission codes and the listed numbers differ: code 14 shows as "12: ..." and code 28 as "24:
    // ...".
    QTest::newRow("mission code 14, female") << 14 << 8 << 3 << 0 << 2 << 1
                                             << "12: Recover Fuel Cells" << false;
    // 255 and 256 kills sit on either side of a one-byte value.
    QTest::newRow("first of all") << 1 << 0 << 0 << 255 << 0 << 0 << "01: Defend Convoy" << false;
    QTest::newRow("last mission") << 28 << 5 << 2 << 256 << 1 << 1 << "24: Attack Coalition Base" << false;
    // 25000 kills shows the maximum label and 24999 does not, so the boundary is inclusive.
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
    // Starts from the fixture's fields for this kill count and then overrides the rest.
    PilotFields fields = killsFields(kills);
    fields.mission = mission;
    fields.rank = rank;
    fields.access = access;
    fields.difficulty = difficulty;
    fields.model = model;
    // The label shows the bare file name, and the tooltip shows the full path returned here.
    const QString path = h.openFixture(fields, QStringLiteral("Pilot Save.iff"));
    QVERIFY(!path.isEmpty());

    QVERIFY(!catcher.reported());
    QCOMPARE(h.list("cboMission")->currentText(), missionText);
    QCOMPARE(h.list("cboRank")->currentIndex(), rank);
    QCOMPARE(h.list("cboAccess")->currentIndex(), access);
    QCOMPARE(h.list("cboDifficulty")->currentIndex(), difficulty);
    QCOMPARE(h.kills()->text(), QString::number(kills));
    QCOMPARE(h.option("opMale")->isChecked(), model == 0);
    QCOMPARE(h.option("opFemale")->isChecked(), model == 1);
    QCOMPARE(h.maxShown(), maxShown);
    QCOMPARE(h.fileLabel(), QStringLiteral("Pilot Save.iff"));
    QCOMPARE(h.fileToolTip(), path);
    QCOMPARE(int(h.window->form().pilotValues().missionCode), mission);
    QCOMPARE(int(h.window->form().pilotValues().kills), kills);
    // After opening, the form's marker position is the slot just past the marker offset.
    QCOMPARE(int(h.window->form().markerPos()), kMarkerSlot);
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
    // If the label read it as rich text, the underline and line break would change what is shown.
    const QString title = QStringLiteral("<u>pilot<br>x.iff");
    const QString path = h.openFixture({}, title);
    QVERIFY(!path.isEmpty());
    auto* label = h.control<QLabel>("lblFile");
    // Checks the label's size hint: at least as wide as the text's advance and shorter than two
    // lines.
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

    // An edit adds "*" to the name and a save replaces it with " (Saved)"; neither may turn the
    // name into markup.
    QTest::keyClick(h.list("cboRank"), Qt::Key_Down);
    QCOMPARE(label->text(), title + "*");
    QVERIFY(shownWhole());
    h.control<QPushButton>("cmdSave")->click();
    QCOMPARE(label->text(), title + " (Saved)");
    QVERIFY(shownWhole());
    QVERIFY(!catcher.reported());
}

void TestMainWindow::openTwiceSameScreen()
{
    ReportCatcher catcher;
    Harness h;
    const QString path = h.openFixture();
    QVERIFY(!path.isEmpty());
    // Reopening the same path must leave every pixel and every image byte as they were.
    const QImage firstScreen = h.window->grab().toImage();
    h.open(path);
    QCOMPARE(h.window->grab().toImage(), firstScreen);
    QCOMPARE(h.imageBytes(), fileContent(path));

    // A second save replaces unsaved edits of the first without a question.
    QTest::keyClick(h.list("cboRank"), Qt::Key_Down);
    QCOMPARE(h.fileLabel(), QStringLiteral("save.iff*"));
    PilotFields other;
    other.rank = 1;
    QVERIFY(!h.openFixture(other, QStringLiteral("other.iff")).isEmpty());
    QCOMPARE(h.fileLabel(), QStringLiteral("other.iff"));
    QCOMPARE(h.list("cboRank")->currentIndex(), 1);
    // The first file on disk is still the unedited fixture, so the pending edit was dropped, not
    // written.
    QCOMPARE(fileContent(path), toBytes(makeSave(600, kMarkerOffset)));
    QVERIFY(!catcher.reported());
}

void TestMainWindow::cancelChangesNothing()
{
    ReportCatcher catcher;
    Harness h;
    // nullopt stands for the player cancelling the open dialog.
    h.open(std::nullopt);
    QVERIFY(!catcher.reported());
    QCOMPARE(h.fileLabel(), QStringLiteral("(none)"));
    QCOMPARE(h.list("cboMission")->currentIndex(), -1);
    QCOMPARE(h.kills()->text(), QString());
    QVERIFY(!h.option("opMale")->isChecked() && !h.option("opFemale")->isChecked());
    // The one dialog request: two name filters with the second preselected, no start folder yet,
    // and the window as parent.
    QCOMPARE(h.requests.size(), 1);
    QCOMPARE(h.requests[0].nameFilters.size(), 2);
    QCOMPARE(h.requests[0].selectedFilter, 1);
    QVERIFY(h.requests[0].startFolder.isEmpty());
    QCOMPARE(h.requests[0].parent, h.window.get());

    // After an edit, a cancel keeps the image, the values and the label.
    const QString path = h.openFixture();
    QVERIFY(!path.isEmpty());
    QTest::keyClick(h.list("cboRank"), Qt::Key_Down);
    const QByteArray edited = h.imageBytes();
    h.open(std::nullopt);
    QCOMPARE(h.imageBytes(), edited);
    QCOMPARE(h.fileLabel(), QStringLiteral("save.iff*"));
    // Rank 3 moved down once is 4; the cancel left the edit in place.
    QCOMPARE(h.list("cboRank")->currentIndex(), 4);
    // The dialog started in the folder of the file chosen last.
    QCOMPARE(h.requests.last().startFolder, QFileInfo(path).absolutePath());
    QVERIFY(!catcher.reported());
}

void TestMainWindow::listEdits_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("step");

    // The fixture holds mission 5 (index 4), rank 3, access 1, difficulty 1.
    QTest::newRow("mission down") << "cboMission" << int(Qt::Key_Down) << 1;
    QTest::newRow("mission up") << "cboMission" << int(Qt::Key_Up) << -1;
    QTest::newRow("rank down") << "cboRank" << int(Qt::Key_Down) << 1;
    QTest::newRow("access up") << "cboAccess" << int(Qt::Key_Up) << -1;
    QTest::newRow("difficulty down") << "cboDifficulty" << int(Qt::Key_Down) << 1;
}

// An arrow key on a list is the player's choice of the next row, reaching
// the form as such; the form's tests own what it then writes.
void TestMainWindow::listEdits()
{
    QFETCH(QString, name);
    QFETCH(int, key);
    QFETCH(int, step);

    ReportCatcher catcher;
    Harness h;
    const QString path = h.openFixture();
    QVERIFY(!path.isEmpty());
    const QByteArray original = fileContent(path);
    // A reference into the form, read again after the key to see the form's own index.
    const form::ListControl& chosen = *h.window->form().list(controlId(name));
    const int before = chosen.ListIndex();
    QVERIFY(h.showActive());
    h.list(qPrintable(name))->setFocus();
    // The column holds the key as an int, so it is cast back to Qt::Key.
    QTest::keyClick(h.list(qPrintable(name)), Qt::Key(key));

    QCOMPARE(chosen.ListIndex(), before + step);
    QCOMPARE(h.list(qPrintable(name))->currentIndex(), chosen.ListIndex());
    QCOMPARE(h.window->form().fileCaption(), form::FileCaption::Edited);
    QCOMPARE(h.fileLabel(), QString::fromStdString(h.window->form().lblFile.Caption()));
    // A choice is no save.
    QCOMPARE(fileContent(path), original);
    QVERIFY(!catcher.reported());
}

void TestMainWindow::listTypedText_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("ending");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<form::FileCaption>("caption");

    // The fixture holds rank 3 (Captain) and mission 5.
    QTest::newRow("a rank, Return") << "cboRank" << "Commander" << "return" << "Commander"
                                    << form::FileCaption::Edited;
    // The row is found regardless of case, and the list then shows the form's own spelling.
    QTest::newRow("a rank in small letters, focus leaves")
        << "cboRank" << "flight commander" << "focus out" << "Flight Commander"
        << form::FileCaption::Edited;
    QTest::newRow("a mission, Return") << "cboMission" << "11: attack the supercarrier czar"
                                       << "return" << "11: Attack the Supercarrier Czar"
                                       << form::FileCaption::Edited;
    // Colonel names no rank. The list goes back to Captain and the caption stays Clean, or becomes
    // Saved if Save ends the typing.
    QTest::newRow("no rank, Return") << "cboRank" << "Colonel" << "return" << "Captain"
                                     << form::FileCaption::Clean;
    QTest::newRow("no rank, then Save") << "cboRank" << "Colonel" << "save" << "Captain"
                                        << form::FileCaption::Saved;
    QTest::newRow("a rank, then Save") << "cboRank" << "SQDR. Commander" << "save"
                                       << "SQDR. Commander" << form::FileCaption::Saved;
}

// Typing into a list runs nothing; the end of the typing (Return, the
// focus leaving, a click on Save) reaches the form before anything else
// does, and the list then shows what the form chose. The form's tests own
// which text names which row and what is written.
void TestMainWindow::listTypedText()
{
    QFETCH(QString, name);
    QFETCH(QString, typed);
    QFETCH(QString, ending);
    QFETCH(QString, shown);
    QFETCH(form::FileCaption, caption);

    ReportCatcher catcher;
    Harness h;
    QVERIFY(!h.openFixture().isEmpty());
    const form::ListControl& chosen = *h.window->form().list(controlId(name));
    const int before = chosen.ListIndex();
    QVERIFY(h.showActive());
    ComboList* list = h.list(qPrintable(name));
    list->setFocus();
    // Selecting all first makes the typed text replace the shown row's text.
    list->lineEdit()->selectAll();
    QTest::keyClicks(list, typed);
    // While typing, the form's index and caption stay as they were.
    QCOMPARE(chosen.ListIndex(), before);
    QCOMPARE(h.window->form().fileCaption(), form::FileCaption::Clean);

    // The three ways typing can end, chosen by the data row.
    if (ending == QLatin1String("return"))
        QTest::keyClick(list, Qt::Key_Return);
    else if (ending == QLatin1String("focus out"))
        h.kills()->setFocus();
    else
        QTest::mouseClick(h.control<QPushButton>("cmdSave"), Qt::LeftButton);

    QCOMPARE(QString::fromStdString(chosen.Text()), shown);
    QCOMPARE(list->currentText(), shown);
    QCOMPARE(list->currentIndex(), chosen.ListIndex());
    QCOMPARE(h.window->form().fileCaption(), caption);
    QCOMPARE(h.fileLabel(), QString::fromStdString(h.window->form().lblFile.Caption()));
    // The typed text never becomes a row of its own.
    QCOMPARE(list->count(), chosen.ListCount());
    QVERIFY(!catcher.reported());
}

void TestMainWindow::optionEdits()
{
    ReportCatcher catcher;
    Harness h;
    QVERIFY(!h.openFixture().isEmpty());
    QVERIFY(h.showActive());
    const form::PilotForm& pilot = h.window->form();

    // Selecting one option clears the other both on screen and in the form, and sets the pilot
    // model.
    QTest::mouseClick(h.option("opFemale"), Qt::LeftButton);
    QCOMPARE(int(pilot.pilotValues().pilotModel), 1);
    QVERIFY(pilot.opFemale.Value() && !pilot.opMale.Value());
    QVERIFY(!h.option("opMale")->isChecked());
    QCOMPARE(pilot.fileCaption(), form::FileCaption::Edited);

    QTest::mouseClick(h.option("opMale"), Qt::LeftButton);
    QCOMPARE(int(pilot.pilotValues().pilotModel), 0);
    QVERIFY(pilot.opMale.Value() && !pilot.opFemale.Value());
    QVERIFY(!h.option("opFemale")->isChecked());
    QVERIFY(!catcher.reported());
}

// Each key in the kills box reaches the form as it is typed, and the box
// shows the form's text after each: the limit it puts on the fifth key,
// and what a backspace then leaves.
void TestMainWindow::killsTypedKeyByKey()
{
    ReportCatcher catcher;
    Harness h;
    QVERIFY(!h.openFixture().isEmpty());
    QVERIFY(h.showActive());
    const form::PilotForm& pilot = h.window->form();
    h.kills()->setFocus();
    h.kills()->selectAll();
    QString typed;
    // Five keys, one at a time. After each one the box must match the form's text and the maximum
    // label must match the form's. After the fifth the form's text differs from what was typed.
    for (const QChar key : QStringLiteral("30000")) {
        QTest::keyClick(h.kills(), key.toLatin1());
        typed += key;
        QCOMPARE(h.kills()->text(), QString::fromStdString(pilot.txtKills.Text()));
        QCOMPARE(h.maxShown(), pilot.lblMax.Visible());
    }
    QVERIFY(h.kills()->text() != typed);
    QVERIFY(h.maxShown());
    QCOMPARE(pilot.fileCaption(), form::FileCaption::Edited);

    // The backspace works on the form's limited text, which leaves a value below the maximum.
    QTest::keyClick(h.kills(), Qt::Key_Backspace);
    QCOMPARE(h.kills()->text(), QString::fromStdString(pilot.txtKills.Text()));
    QCOMPARE(h.maxShown(), pilot.lblMax.Visible());
    QVERIFY(!h.maxShown());
    QVERIFY(!catcher.reported());
}

void TestMainWindow::dragByBackground_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QPoint>("at");

    // Three kinds of non-control surface: the client area, a caption and the banner; each must
    // drag the window.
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
    // Polled, since the window's move may arrive through the window system after the release.
    QTRY_COMPARE(h.window->pos(), start + QPoint(40, 25));

    // A control keeps its clicks: pressing a button does not move the window.
    const QPoint after = h.window->pos();
    QWidget* button = h.control("cmdSave");
    // The same press-move-release on a button must leave the window where it was.
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseMove(button, QPoint(45, 30));
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(45, 30));
    QCOMPARE(h.window->pos(), after);
}

// A click on Save File reaches the form's handler, and the label shows
// what the form then says; the form's tests own the backup and the bytes.
void TestMainWindow::saveClickSaves()
{
    ReportCatcher catcher;
    Harness h;
    QVERIFY(!h.openFixture().isEmpty());
    QVERIFY(h.showActive());
    h.list("cboRank")->setFocus();
    // An edit first, so the save has something to change the caption from Edited to Saved.
    QTest::keyClick(h.list("cboRank"), Qt::Key_Down);
    QCOMPARE(h.window->form().fileCaption(), form::FileCaption::Edited);

    QTest::mouseClick(h.control<QPushButton>("cmdSave"), Qt::LeftButton);
    QVERIFY(!catcher.reported());
    QCOMPARE(h.window->form().fileCaption(), form::FileCaption::Saved);
    QCOMPARE(h.fileLabel(), QString::fromStdString(h.window->form().lblFile.Caption()));
}

// A click on OK ends the program through the form, without a save.
void TestMainWindow::okClickEnds()
{
    ReportCatcher catcher;
    Harness h;
    QVERIFY(!h.openFixture().isEmpty());
    QVERIFY(h.showActive());
    // An unsaved kill count, to show that OK ends the program without writing it.
    h.editKills(QStringLiteral("77"));
    QTest::mouseClick(h.control<QPushButton>("cmdOK"), Qt::LeftButton);

    // The harness records the end request instead of ending, so the status and the hidden window
    // can be checked.
    QCOMPARE(h.endStatus, std::optional<int>(0));
    QVERIFY(!h.window->isVisible());
    QCOMPARE(h.window->form().fileCaption(), form::FileCaption::Edited);
    QVERIFY(!catcher.reported());
}

// The window goes away with text typed into a list and the focus in it:
// the focus leaving the dying field must not reach the form, which is
// gone by then.
void TestMainWindow::closingWhileTypingRunsNothing()
{
    ReportCatcher catcher;
    Harness h;
    QVERIFY(!h.openFixture().isEmpty());
    QVERIFY(h.showActive());
    ComboList* list = h.list("cboRank");
    list->setFocus();
    list->lineEdit()->selectAll();
    QTest::keyClicks(list, QStringLiteral("Commander"));
    // Destroying the window takes the focus from the list that has pending typed text. No report
    // may result from that focus loss.
    h.window.reset();
    QVERIFY(!catcher.reported());
}

QTEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
