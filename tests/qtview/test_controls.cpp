// What the thin widgets add to the form's controls: the player's keys,
// wheel and mouse reaching the control, the control's state reaching the
// screen, and Qt's file dialog. The controls' own rules are tested on the
// form (tests/form/test_controls.cpp).
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QListView>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <QWheelEvent>
#include <QWidget>

#include "form/controls.h"
#include "form/layout.h"
#include "qtview/controls.h"
#include "qtview/open_dialog.h"

using namespace pilotedit::qtview;
namespace form = pilotedit::form;

namespace {

// Both the filter-name test and the three dialog tests use this split, so the dialogs get the same
// filters that openFilters checks; index 0 lists every file and index 1 only saves.
const std::vector<form::FileFilter> kFilter = form::filterParts(form::kOpenFilter);

// A list control of Alpha, Bravo, Charlie, Delta shown by a ComboList, as
// the window wires them: every change of the control is shown at once.
// Records the selection each Click saw.
struct ListFixture
{
    // The items are added before the ComboList exists, so the widget finds all four when built.
    // The observer is set after `list` is assigned because its lambda dereferences `list`. The
    // closing showState call draws the starting state, since no change has yet told the widget to
    // draw.
    ListFixture()
    {
        for (const char* text : {"Alpha", "Bravo", "Charlie", "Delta"})
            control.AddItem(text);
        list = new ComboList(control, &window);
        control.setObserver([this] { list->showState(); });
        // Each Click records the index the control holds at that moment, so tests can compare
        // against n copies of the expected index.
        control.setClickHandler([this] { clicks << control.ListIndex(); });
        list->showState();
        window.resize(300, 100);
        list->setGeometry(10, 10, 200, 24);
    }

    // Selects an item as the program does, then forgets its Click.
    void startAt(int index)
    {
        // A negative index skips SetListIndex and leaves nothing selected. The clear has to come
        // after the set, because SetListIndex raises a Click of its own.
        if (index >= 0)
            control.SetListIndex(index);
        clicks.clear();
    }

    // Key tests need an active window with the list focused; false means the window never became
    // active, and callers QVERIFY it so they do not fail later on ignored keys.
    [[nodiscard]] bool showFocused()
    {
        window.show();
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window))
            return false;
        list->setFocus();
        return list->hasFocus();
    }

    // The control and the record outlive the widget that refers to them.
    form::ListControl control;
    QList<int> clicks;
    // Members are destroyed in reverse order, so `window` goes first and takes the ComboList with
    // it while `control` and `clicks` still exist.
    QWidget window;
    ComboList* list = nullptr;
};

// A male and a female option button between two line edits, in that tab
// order, over a pair of option controls.
struct OptionFixture
{
    // The controls are paired before any widget exists. The widgets are created in the intended
    // order because Qt's default Tab chain follows the order in which siblings are created.
    OptionFixture()
    {
        form::OptionControl::pair(maleControl, femaleControl);
        before = new QLineEdit(&window);
        male = new OptionButton(maleControl, QStringLiteral("Male"), &window);
        female = new OptionButton(femaleControl, QStringLiteral("Female"), &window);
        after = new QLineEdit(&window);
        // Each button is redrawn only by its own control's observer; the other button of the pair
        // changes when the pair notifies that control too.
        maleControl.setObserver([this] { male->showState(); });
        femaleControl.setObserver([this] { female->showState(); });
        maleControl.setClickHandler([this] { clicks << QStringLiteral("male"); });
        femaleControl.setClickHandler([this] { clicks << QStringLiteral("female"); });
        before->setGeometry(0, 0, 60, 20);
        male->setGeometry(0, 30, 60, 20);
        female->setGeometry(70, 30, 60, 20);
        after->setGeometry(0, 60, 60, 20);
    }

    // Unlike the list fixture this sets no focus, so each test picks the widget that starts with
    // it.
    [[nodiscard]] bool showActive()
    {
        window.show();
        window.activateWindow();
        return QTest::qWaitForWindowActive(&window);
    }

    form::OptionControl maleControl;
    form::OptionControl femaleControl;
    QStringList clicks;
    QWidget window;
    QLineEdit* before = nullptr;
    OptionButton* male = nullptr;
    OptionButton* female = nullptr;
    QLineEdit* after = nullptr;
};

} // namespace

class TestQtControls : public QObject
{
    Q_OBJECT

private slots:
    void listShowsTheControl();
    void listKeysAndWheel_data();
    void listKeysAndWheel();
    void listPopupChoice();
    void listTypedText_data();
    void listTypedText();

    void textBoxKeysAndWrites();
    void optionButtonsShowThePair();
    void optionTabEntry_data();
    void optionTabEntry();

    void openFilters();
    void fileDialogSetUp();
    void fileDialogListsSavesInAnyCase();
    void fileDialogColumnsUncut();
};

// The widget shows the control's items and selection, and a program change
// raises the control's Click once, not again through the widget.
void TestQtControls::listShowsTheControl()
{
    ListFixture fixture;
    ComboList* list = fixture.list;
    // Qt would select the first item added; nothing is selected.
    QCOMPARE(list->count(), 4);
    QCOMPARE(list->itemText(3), QStringLiteral("Delta"));
    // Index -1 shows the ComboList does not keep Qt's habit of selecting the first item added.
    QCOMPARE(list->currentIndex(), -1);
    QCOMPARE(list->currentText(), QString());

    // One Click of 2, not two, shows that redrawing the widget through showState does not come
    // back as a widget selection.
    fixture.control.SetListIndex(2);
    QCOMPARE(fixture.clicks, QList<int>({2}));
    QCOMPARE(list->currentIndex(), 2);
    QCOMPARE(list->currentText(), QStringLiteral("Charlie"));

    // Clearing the selection still raises a Click, recorded as -1.
    fixture.control.SetListIndex(-1);
    QCOMPARE(fixture.clicks, QList<int>({2, -1}));
    QCOMPARE(list->currentIndex(), -1);
    QCOMPARE(list->currentText(), QString());

    // A new item leaves the selection empty and raises no Click; the size check after Clear proves
    // neither AddItem nor Clear adds one.
    fixture.control.AddItem("Echo");
    QCOMPARE(list->count(), 5);
    QCOMPARE(list->itemText(4), QStringLiteral("Echo"));
    QCOMPARE(list->currentIndex(), -1);

    fixture.control.Clear();
    QCOMPARE(list->count(), 0);
    QCOMPARE(list->currentText(), QString());
    QCOMPARE(fixture.clicks.size(), 2);
}

void TestQtControls::listKeysAndWheel_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("clicks");

    QTest::newRow("down arrow") << 1 << "down" << 2 << 1;
    QTest::newRow("up arrow") << 2 << "up" << 1 << 1;
    // Index 3 is the last of four items, so Down stays put and raises nothing; with 0 clicks the
    // expected record is empty.
    QTest::newRow("down at the end") << 3 << "down" << 3 << 0;
    QTest::newRow("wheel down") << 0 << "wheel down" << 1 << 1;
    QTest::newRow("wheel up") << 2 << "wheel up" << 1 << 1;
}

void TestQtControls::listKeysAndWheel()
{
    QFETCH(int, start);
    QFETCH(QString, action);
    QFETCH(int, selected);
    QFETCH(int, clicks);

    ListFixture fixture;
    QVERIFY(fixture.showFocused());
    fixture.startAt(start);

    if (action == QLatin1String("down")) {
        QTest::keyClick(fixture.list, Qt::Key_Down);
    } else if (action == QLatin1String("up")) {
        QTest::keyClick(fixture.list, Qt::Key_Up);
    } else {
        // angleDelta is in eighths of a degree, so 120 is one 15-degree notch; positive rolls up,
        // which moves the combo box to the previous item.
        const int delta = action == QLatin1String("wheel up") ? 120 : -120;
        const QPointF at = QRectF(fixture.list->rect()).center();
        // The event is sent straight to the widget, so no real cursor is needed. The pixel delta
        // is empty, so only the angle delta counts.
        QWheelEvent wheel(at, fixture.list->mapToGlobal(at), QPoint(), QPoint(0, delta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(fixture.list, &wheel);
    }
    QCOMPARE(fixture.control.ListIndex(), selected);
    // QList<int>(clicks, selected) holds `clicks` copies of `selected`; for example, "wheel up"
    // from 2 expects {1}.
    QCOMPARE(fixture.clicks, QList<int>(clicks, selected));
    QCOMPARE(fixture.list->currentIndex(), selected);
}

void TestQtControls::listPopupChoice()
{
    ListFixture fixture;
    QVERIFY(fixture.showFocused());
    fixture.startAt(0);

    // The popup may appear after a delay, so visibility is waited for. visualRect is in viewport
    // coordinates, which is why the click goes to the viewport at row 2's centre.
    fixture.list->showPopup();
    QAbstractItemView* view = fixture.list->view();
    QTRY_VERIFY(view->isVisible());
    const QRect item = view->visualRect(view->model()->index(2, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, item.center());
    QTRY_VERIFY(!view->isVisible());
    QCOMPARE(fixture.control.ListIndex(), 2);
    QCOMPARE(fixture.clicks, QList<int>({2}));
    QCOMPARE(fixture.list->currentText(), QStringLiteral("Charlie"));
}

void TestQtControls::listTypedText_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("ending");
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<QString>("shown");

    // What the text chooses is the control's business; these rows check
    // that the keys, Return and the focus leaving get there.
    QTest::newRow("an item's text, Return") << 0 << "Charlie" << "return" << 2 << 1 << "Charlie";
    // Typing in another case still selects the matching item, and the box then shows the item's
    // own spelling.
    QTest::newRow("another letter case, focus leaves") << 0 << "bRAVO" << "focus out" << 1 << 1
                                                       << "Bravo";
    // Text that matches no item restores the previous item's text and raises no Click; the count
    // check in the test shows it is not added as an item either.
    QTest::newRow("a new text, Return") << 0 << "Echo" << "return" << 0 << 0 << "Alpha";
    QTest::newRow("a new text, focus leaves") << 3 << "Echo" << "focus out" << 3 << 0 << "Delta";
    QTest::newRow("everything deleted, Return") << 1 << "" << "delete" << 1 << 0 << "Bravo";
    // With no ending the typed text stays shown and the selection is unchanged; nothing is settled
    // until Return or focus leaves.
    QTest::newRow("still typing") << 0 << "Charlie" << "none" << 0 << 0 << "Charlie";
}

void TestQtControls::listTypedText()
{
    QFETCH(int, start);
    QFETCH(QString, typed);
    QFETCH(QString, ending);
    QFETCH(int, selected);
    QFETCH(int, clicks);
    QFETCH(QString, shown);

    ListFixture fixture;
    // Focus-out rows need somewhere for focus to go; parenting the edit to the fixture's window
    // frees it with the window.
    auto* other = new QLineEdit(&fixture.window);
    other->setGeometry(10, 50, 100, 24);
    QVERIFY(fixture.showFocused());
    fixture.startAt(start);

    // Selecting the shown text makes typing replace it. For the "delete" row, Delete empties the
    // box and the empty `typed` sends no keys.
    fixture.list->lineEdit()->selectAll();
    if (ending == QLatin1String("delete"))
        QTest::keyClick(fixture.list, Qt::Key_Delete);
    QTest::keyClicks(fixture.list, typed);
    // Typing alone raises no Click, although the control's Text follows each key.
    QVERIFY(fixture.clicks.isEmpty());
    QCOMPARE(fixture.control.Text(), typed.toStdString());
    if (ending == QLatin1String("return") || ending == QLatin1String("delete"))
        QTest::keyClick(fixture.list, Qt::Key_Return);
    else if (ending == QLatin1String("focus out"))
        other->setFocus();
    // This lets the focus change and any queued handling finish before the checks.
    QCoreApplication::processEvents();

    QCOMPARE(fixture.control.ListIndex(), selected);
    QCOMPARE(fixture.clicks, QList<int>(clicks, selected));
    QCOMPARE(fixture.list->currentText(), shown);
    QCOMPARE(fixture.list->currentIndex(), selected);
    QCOMPARE(fixture.list->count(), 4);
}

// Each key reaches the control as an edit; a program write (here the
// handler's own, as the kills limit makes) shows without a second Change.
void TestQtControls::textBoxKeysAndWrites()
{
    form::TextControl control;
    QWidget window;
    auto* box = new TextBox(control, &window);
    control.setObserver([box] { box->showState(); });
    QStringList seen;
    // The handler captures by reference and rewrites "99" as "50". That write raises one more
    // Change with "50", which does not match "99", so it stops there.
    control.setChangeHandler([&] {
        seen << QString::fromStdString(control.Text());
        if (control.Text() == "99")
            control.SetText("50");
    });
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    box->setFocus();

    // Trace: 1 gives "1", 2 gives "12", Backspace gives "1", one Change per edit.
    QTest::keyClicks(box, QStringLiteral("12"));
    QTest::keyClick(box, Qt::Key_Backspace);
    QCOMPARE(seen, QStringList({"1", "12", "1"}));
    QCOMPARE(control.Text(), std::string("1"));

    seen.clear();
    // A program write raises one Change and reaches the box through the observer.
    control.SetText("300");
    QCOMPARE(seen, QStringList({"300"}));
    QCOMPARE(box->text(), QStringLiteral("300"));

    seen.clear();
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("99"));
    QCOMPARE(seen, QStringList({"9", "99", "50"}));
    QCOMPARE(box->text(), QStringLiteral("50"));
    // The player goes on typing after the replaced text.
    QTest::keyClick(box, Qt::Key_1);
    // The cursor stays after the rewritten "50", so the key appends and gives "501".
    QCOMPARE(seen.last(), QStringLiteral("501"));
}

// A click reaches the pair; the pair's state, including none selected
// (which Qt's exclusive buttons cannot show on their own), reaches both
// buttons without a second Click.
void TestQtControls::optionButtonsShowThePair()
{
    OptionFixture fixture;
    QVERIFY(fixture.showActive());

    QTest::mouseClick(fixture.female, Qt::LeftButton);
    QCOMPARE(fixture.clicks, QStringList({"female"}));
    QVERIFY(fixture.femaleControl.Value());
    QVERIFY(fixture.female->isChecked());
    QVERIFY(!fixture.male->isChecked());

    // Setting male raises male's Click and clears female without a Click for female.
    fixture.maleControl.SetValue(true);
    QCOMPARE(fixture.clicks, QStringList({"female", "male"}));
    QVERIFY(fixture.male->isChecked());
    QVERIFY(!fixture.female->isChecked());

    // Clearing the selected button raises no Click and leaves both unchecked, the none-selected
    // state.
    fixture.maleControl.SetValue(false);
    QCOMPARE(fixture.clicks.size(), 2);
    QVERIFY(!fixture.male->isChecked());
    QVERIFY(!fixture.female->isChecked());

    // Cleared, the buttons still take a click.
    QTest::mouseClick(fixture.male, Qt::LeftButton);
    QCOMPARE(fixture.clicks.last(), QStringLiteral("male"));
    QVERIFY(fixture.male->isChecked());
    // The buttons stay auto-exclusive after being cleared by hand.
    QVERIFY(fixture.male->autoExclusive());
}

void TestQtControls::optionTabEntry_data()
{
    QTest::addColumn<int>("selected"); // -1 none, 0 male, 1 female
    QTest::addColumn<bool>("backward");
    QTest::addColumn<QString>("entered");

    // With nothing selected, Tab lands on the first button of the pair.
    QTest::newRow("none selected, Tab") << -1 << false << "Male";
    QTest::newRow("male selected, Tab") << 0 << false << "Male";
    QTest::newRow("female selected, Tab") << 1 << false << "Female";
    QTest::newRow("male selected, Shift+Tab") << 0 << true << "Male";
    QTest::newRow("female selected, Shift+Tab") << 1 << true << "Female";
}

// The pair is one Tab stop, entered at the selected button from either side.
void TestQtControls::optionTabEntry()
{
    QFETCH(int, selected);
    QFETCH(bool, backward);
    QFETCH(QString, entered);

    OptionFixture fixture;
    // SetValue raises a Click before the test starts, which is why one click is expected whenever
    // a button is selected.
    if (selected == 0)
        fixture.maleControl.SetValue(true);
    else if (selected == 1)
        fixture.femaleControl.SetValue(true);
    QVERIFY(fixture.showActive());
    QLineEdit* from = backward ? fixture.after : fixture.before;
    from->setFocus();
    QVERIFY(from->hasFocus());

    QTest::keyClick(from, backward ? Qt::Key_Backtab : Qt::Key_Tab);
    auto* focused = qobject_cast<OptionButton*>(QApplication::focusWidget());
    QVERIFY(focused != nullptr);
    QCOMPARE(focused->text(), entered);
    // Entering the pair selects nothing and raises nothing.
    QCOMPARE(fixture.clicks.size(), qsizetype(selected >= 0 ? 1 : 0));
    QCOMPARE(fixture.maleControl.Value(), selected == 0);
    QCOMPARE(fixture.femaleControl.Value(), selected == 1);
}

void TestQtControls::openFilters()
{
    // Each filter keeps its written label and gains a Qt pattern in parentheses. `*.*` becomes
    // `*`, each extension letter becomes a bracket of both cases (`*.bmp` gives `*.[bB][mM][pP]`),
    // and `;`-separated patterns become space-separated.
    QCOMPARE(qtNameFilters(kFilter),
             QStringList({"All Files (*.*) (*)", "Starlancer Savegames (*.iff) (*.[iI][fF][fF])"}));
    QCOMPARE(qtNameFilters(form::filterParts("Pictures|*.bmp;*.GIF")),
             QStringList({"Pictures (*.[bB][mM][pP] *.[gG][iI][fF])"}));
}

void TestQtControls::fileDialogSetUp()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    OpenRequest request;
    request.nameFilters = qtNameFilters(kFilter);
    // The request takes a zero-based index, hence the subtraction; the combo box below ends at
    // index 1.
    request.selectedFilter = form::kOpenFilterIndex - 1;
    request.startFolder = dir.path();

    QFileDialog fileDialog;
    configureFileDialog(fileDialog, request);
    // Configuring must leave the native dialog allowed and files writable.
    QVERIFY(!fileDialog.testOption(QFileDialog::DontUseNativeDialog));
    QVERIFY(!fileDialog.testOption(QFileDialog::ReadOnly));
    QCOMPARE(fileDialog.acceptMode(), QFileDialog::AcceptOpen);
    QCOMPARE(QDir(fileDialog.directory()).canonicalPath(), QDir(dir.path()).canonicalPath());

    // The player sees the filter text as written.
    auto* types = fileDialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    QVERIFY(types != nullptr);
    QStringList shown;
    for (int i = 0; i < types->count(); ++i)
        shown << types->itemText(i);
    // The player sees the labels without the generated bracket patterns.
    QCOMPARE(shown, QStringList({"All Files (*.*)", "Starlancer Savegames (*.iff)"}));
    QCOMPARE(types->currentIndex(), 1);
}

void TestQtControls::fileDialogListsSavesInAnyCase()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Opening for writing creates each empty file, and it closes when the QFile leaves scope.
    for (const char* name : {"pilot.iff", "PILOT2.IFF", "notes.txt", "README"}) {
        QFile file(dir.filePath(QLatin1String(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    OpenRequest request;
    request.nameFilters = qtNameFilters(kFilter);
    request.startFolder = dir.path();

    // Each call builds a fresh dialog so no view state carries over. An empty result means no view
    // or a slow folder read, which the comparisons then reject instead of hanging.
    auto listed = [&](int filter) {
        request.selectedFilter = filter;
        QFileDialog fileDialog;
        configureFileDialog(fileDialog, request);
        fileDialog.show();
        auto* view = fileDialog.findChild<QListView*>(QStringLiteral("listView"));
        QStringList names;
        if (view == nullptr)
            return names;
        const QModelIndex root = view->rootIndex();
        // The model reads the folder in the background.
        if (!QTest::qWaitFor([&] { return view->model()->rowCount(root) >= 2; }, 5000))
            return names;
        // The wait stops at two rows; this pause lets the rest arrive. Sorting puts capitals
        // first, as the expected lists show.
        QTest::qWait(50);
        for (int row = 0; row < view->model()->rowCount(root); ++row)
            names << view->model()->index(row, 0, root).data().toString();
        names.sort();
        return names;
    };
    // Filter 1 shows both cases of the save extension; filter 0, which became `*`, also shows
    // README, which has no extension.
    QCOMPARE(listed(1), QStringList({"PILOT2.IFF", "pilot.iff"}));
    QCOMPARE(listed(0), QStringList({"PILOT2.IFF", "README", "notes.txt", "pilot.iff"}));
}

void TestQtControls::fileDialogColumnsUncut()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    for (const char* name : {"pilot.iff", "a campaign save with a long name.iff"}) {
        QFile file(dir.filePath(QLatin1String(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Files of 600 bytes give the size column a value to fit.
        QVERIFY(file.write(QByteArray(600, 'A')) == 600);
    }
    OpenRequest request;
    request.nameFilters = qtNameFilters(kFilter);
    request.startFolder = dir.path();

    QFileDialog fileDialog;
    configureFileDialog(fileDialog, request);
    fileDialog.setViewMode(QFileDialog::Detail);
    // Narrower than Qt's default: the columns must still fit.
    fileDialog.resize(420, 300);
    fitDetailColumns(fileDialog);
    fileDialog.show();
    auto* view = fileDialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    QVERIFY(view != nullptr);
    QVERIFY(QTest::qWaitFor([&] { return view->model()->rowCount(view->rootIndex()) == 2; }, 5000));
    // QTreeView hides the hint that its base class offers.
    const QAbstractItemView* items = view;
    // Every column after the first must be at least as wide as its content, and the header's total
    // width must fit the viewport, so nothing is cut or scrolled.
    auto uncut = [view, items] {
        for (int column = 1; column < view->model()->columnCount(); ++column) {
            if (view->header()->sectionSize(column) < items->sizeHintForColumn(column))
                return false;
        }
        return view->header()->length() <= view->viewport()->width();
    };
    QVERIFY(QTest::qWaitFor(uncut, 5000));
    // The dialog grew past the set width instead of squeezing its columns.
    QVERIFY(fileDialog.width() > 420);
}

QTEST_MAIN(TestQtControls)
#include "test_controls.moc"
