#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QListView>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <QWidget>

#include <cmath>

#include "error_of.h"
#include "qtview/controls.h"
#include "qtview/number_text.h"
#include "qtview/open_dialog.h"

using namespace pilotedit::qtview;

namespace {

const QString kFilter = QStringLiteral("All Files (*.*)|*.*|Starlancer Savegames (*.iff)|*.iff");

// A list of four items with codes 10, 20, 30, 40 and a click counter.
struct CountedList
{
    QWidget window;
    ComboList* list = new ComboList(&window);
    int clicks = 0;

    CountedList()
    {
        list->setClickHandler([this] { ++clicks; });
        for (const char* text : {"Alpha", "Bravo", "Charlie", "Delta"}) {
            list->AddItem(QString::fromLatin1(text));
            list->SetItemData(list->NewIndex(), (list->NewIndex() + 1) * 10);
        }
        window.resize(300, 100);
        list->setGeometry(10, 10, 200, 24);
    }

    bool showFocused()
    {
        window.show();
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window))
            return false;
        list->setFocus();
        return list->hasFocus();
    }
};

} // namespace

class TestControls : public QObject
{
    Q_OBJECT

private slots:
    void numberGrammar_data();
    void numberGrammar();
    void integerRanges_data();
    void integerRanges();

    void listFilling();
    void listIndexWrite_data();
    void listIndexWrite();
    void listUserChoices_data();
    void listUserChoices();
    void listPopupChoice();
    void listTypedText_data();
    void listTypedText();

    void textBoxChanges();
    void optionButtons();

    void openFilters();
    void fileDialogSetUp();
    void fileDialogListsSavesInAnyCase();
    void fileDialogColumnsUncut();
    void commonDialogChoiceAndCancel();
};

void TestControls::numberGrammar_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("numeric");
    QTest::addColumn<double>("rounded");

    auto row = [](const char* locale, const char* name, const QString& text, bool numeric,
                  double rounded) {
        QTest::addRow("%s: %s", locale, name) << QString::fromLatin1(locale) << text << numeric
                                               << rounded;
    };
    row("C", "digits", "1234", true, 1234.0);
    row("C", "blanks around", " \t42  ", true, 42.0);
    row("C", "plus sign", "+7", true, 7.0);
    row("C", "minus sign", "-3", true, -3.0);
    row("C", "leading zeros", "025000", true, 25000.0);
    row("C", "half down to even", "12.5", true, 12.0);
    row("C", "half up to even", "13.5", true, 14.0);
    row("C", "negative half", "-2.5", true, -2.0);
    row("C", "point half", ".5", true, 0.0);
    row("C", "above half", "12.51", true, 13.0);
    row("C", "trailing point", "5.", true, 5.0);
    row("C", "exponent", "1e3", true, 1000.0);
    row("C", "signed exponent", "2.5E-1", true, 0.0);
    row("C", "huge", "1e400", true, qInf());
    row("C", "huge digits", QString(400, QLatin1Char('9')), true, qInf());
    row("C", "huge negative", "-1e400", true, -qInf());
    row("C", "tiny", "1e-400", true, 0.0);
    row("C", "tiny without exponent", "0." + QString(400, QLatin1Char('0')) + "1", true, 0.0);
    row("C", "tiny with a bad mantissa", "1,5e-400", false, 0.0);
    row("C", "tiny with a bad exponent", "1e-400x", false, 0.0);
    row("C", "empty", "", false, 0.0);
    row("C", "blanks only", "   ", false, 0.0);
    row("C", "lone minus", "-", false, 0.0);
    row("C", "lone plus", "+", false, 0.0);
    row("C", "lone point", ".", false, 0.0);
    row("C", "letters", "abc", false, 0.0);
    row("C", "trailing letter", "12a", false, 0.0);
    row("C", "misplaced group separator", "1,00", false, 0.0);
    row("C", "inner blank", "1 000", false, 0.0);
    row("C", "blank after sign", "- 5", false, 0.0);
    row("C", "two signs", "+-5", false, 0.0);
    row("C", "bare exponent", "e5", false, 0.0);
    row("C", "exponent without digits", "1e", false, 0.0);
    row("C", "hex", "0x10", false, 0.0);
    row("C", "infinity word", "inf", false, 0.0);
    row("C", "negative infinity word", "-inf", false, 0.0);
    row("C", "nan word", "nan", false, 0.0);
    row("C", "arabic-indic digits", QString::fromUtf8("\u0661\u0662"), false, 0.0);

    // The same texts read in three locales.
    struct Reading
    {
        const char* text;
        bool numeric[3]; // C, en_US, de_DE
        double rounded[3];
    };
    const Reading readings[] = {
        {"1.000", {true, true, true}, {1, 1, 1000}},
        {"1,000", {true, true, true}, {1000, 1000, 1}},
        {"12,5", {false, false, true}, {0, 0, 12}},
        {"12.5", {true, true, false}, {12, 12, 0}},
        {"1e3", {true, true, true}, {1000, 1000, 1000}},
        {" 7 ", {true, true, true}, {7, 7, 7}},
        {"-0", {true, true, true}, {0, 0, 0}},
        {"1.000,5", {false, false, true}, {0, 0, 1000}},
        {"1,000.5", {true, true, false}, {1000, 1000, 0}},
        {"13,5e-400", {false, false, true}, {0, 0, 0}},
    };
    const char* locales[] = {"C", "en_US", "de_DE"};
    for (const Reading& reading : readings) {
        for (int i = 0; i < 3; ++i) {
            row(locales[i], reading.text, QString::fromLatin1(reading.text), reading.numeric[i],
                reading.rounded[i]);
        }
    }
}

void TestControls::numberGrammar()
{
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QFETCH(bool, numeric);
    QFETCH(double, rounded);

    const QLocale in(locale);
    QCOMPARE(in.name(), locale);
    QCOMPARE(isNumeric(text, in), numeric);
    if (numeric) {
        // The test and both conversions read the text alike.
        QCOMPARE(roundedNumber(text, in), rounded);
        if (std::isfinite(rounded)) {
            QCOMPARE(double(toLong(text, in)), rounded);
            QCOMPARE(double(toInteger(text, in)), rounded);
        }
    } else {
        QCOMPARE(errorOf([&] { roundedNumber(text, in); }), 13);
        QCOMPARE(errorOf([&] { toInteger(text, in); }), 13);
        QCOMPARE(errorOf([&] { toLong(text, in); }), 13);
    }
}

void TestControls::integerRanges_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("integerError");
    QTest::addColumn<int>("integer");
    QTest::addColumn<int>("longError");
    QTest::addColumn<qint64>("longValue");

    QTest::newRow("16-bit top") << "32767" << 0 << 32767 << 0 << qint64(32767);
    QTest::newRow("16-bit top rounds over") << "32767.5" << 6 << 0 << 0 << qint64(32768);
    QTest::newRow("16-bit bottom") << "-32768" << 0 << -32768 << 0 << qint64(-32768);
    QTest::newRow("below 16-bit") << "-32769" << 6 << 0 << 0 << qint64(-32769);
    QTest::newRow("32-bit top") << "2147483647" << 6 << 0 << 0 << qint64(2147483647);
    QTest::newRow("above 32-bit") << "2147483648" << 6 << 0 << 6 << qint64(0);
    QTest::newRow("32-bit bottom") << "-2147483648" << 6 << 0 << 0 << qint64(-2147483648LL);
    QTest::newRow("below 32-bit") << "-2147483649" << 6 << 0 << 6 << qint64(0);
    QTest::newRow("huge") << "1e400" << 6 << 0 << 6 << qint64(0);
    QTest::newRow("fraction") << "-0.4" << 0 << 0 << 0 << qint64(0);
}

void TestControls::integerRanges()
{
    QFETCH(QString, text);
    QFETCH(int, integerError);
    QFETCH(int, integer);
    QFETCH(int, longError);
    QFETCH(qint64, longValue);

    const QLocale c(QLocale::C);
    std::int16_t asInteger = 0;
    QCOMPARE(errorOf([&] { asInteger = toInteger(text, c); }), integerError);
    if (integerError == 0)
        QCOMPARE(int(asInteger), integer);
    std::int32_t asLong = 0;
    QCOMPARE(errorOf([&] { asLong = toLong(text, c); }), longError);
    if (longError == 0)
        QCOMPARE(qint64(asLong), longValue);
}

void TestControls::listFilling()
{
    ComboList list;
    int clicks = 0;
    list.setClickHandler([&] { ++clicks; });
    QCOMPARE(list.NewIndex(), -1);

    list.AddItem(QStringLiteral("First"));
    QCOMPARE(list.NewIndex(), 0);
    list.SetItemData(list.NewIndex(), 28);
    list.AddItem(QStringLiteral("Second"));
    QCOMPARE(list.NewIndex(), 1);
    list.SetItemData(list.NewIndex(), -70000);

    // Qt would select the first item added; the list must stay unselected.
    QCOMPARE(list.ListIndex(), -1);
    QCOMPARE(list.currentText(), QString());
    QCOMPARE(list.ItemData(0), 28);
    QCOMPARE(list.ItemData(1), -70000);
    QCOMPARE(errorOf([&] { list.ItemData(2); }), 381);
    QCOMPARE(errorOf([&] { list.ItemData(-1); }), 381);
    QCOMPARE(clicks, 0);

    list.SetListIndex(1);
    list.Clear();
    QCOMPARE(list.ListCount(), 0);
    QCOMPARE(list.ListIndex(), -1);
    QCOMPARE(list.currentText(), QString());
    QCOMPARE(list.NewIndex(), -1);
    QCOMPARE(clicks, 1);
}

void TestControls::listIndexWrite_data()
{
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("error");
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("clicks");

    QTest::newRow("first selection") << -1 << 2 << 0 << 2 << 1;
    QTest::newRow("another item") << 1 << 3 << 0 << 3 << 1;
    QTest::newRow("same item again") << 2 << 2 << 0 << 2 << 1;
    QTest::newRow("last item") << -1 << 3 << 0 << 3 << 1;
    QTest::newRow("index at count") << 1 << 4 << 380 << 1 << 0;
    QTest::newRow("index far beyond") << 1 << 9 << 380 << 1 << 0;
    QTest::newRow("below none") << 1 << -2 << 380 << 1 << 0;
}

void TestControls::listIndexWrite()
{
    QFETCH(int, before);
    QFETCH(int, index);
    QFETCH(int, error);
    QFETCH(int, selected);
    QFETCH(int, clicks);

    CountedList fixture;
    if (before >= 0)
        fixture.list->SetListIndex(before);
    fixture.clicks = 0;

    // The handler runs inside the write and sees the new selection.
    int seen = -99;
    fixture.list->setClickHandler([&] {
        ++fixture.clicks;
        seen = fixture.list->ListIndex();
    });
    QCOMPARE(errorOf([&] { fixture.list->SetListIndex(index); }), error);
    QCOMPARE(fixture.list->ListIndex(), selected);
    QCOMPARE(fixture.clicks, clicks);
    if (clicks > 0)
        QCOMPARE(seen, selected);
}

void TestControls::listUserChoices_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("clicks");

    QTest::newRow("down arrow") << 1 << "down" << 2 << 1;
    QTest::newRow("up arrow") << 2 << "up" << 1 << 1;
    QTest::newRow("down at the end") << 3 << "down" << 3 << 0;
    QTest::newRow("wheel down") << 0 << "wheel down" << 1 << 1;
    QTest::newRow("wheel up") << 2 << "wheel up" << 1 << 1;
}

void TestControls::listUserChoices()
{
    QFETCH(int, start);
    QFETCH(QString, action);
    QFETCH(int, selected);
    QFETCH(int, clicks);

    CountedList fixture;
    QVERIFY(fixture.showFocused());
    fixture.list->SetListIndex(start);
    fixture.clicks = 0;

    if (action == QLatin1String("down")) {
        QTest::keyClick(fixture.list, Qt::Key_Down);
    } else if (action == QLatin1String("up")) {
        QTest::keyClick(fixture.list, Qt::Key_Up);
    } else {
        const int delta = action == QLatin1String("wheel up") ? 120 : -120;
        const QPointF at = QRectF(fixture.list->rect()).center();
        QWheelEvent wheel(at, fixture.list->mapToGlobal(at), QPoint(), QPoint(0, delta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(fixture.list, &wheel);
    }
    QCOMPARE(fixture.list->ListIndex(), selected);
    QCOMPARE(fixture.clicks, clicks);
}

void TestControls::listPopupChoice()
{
    CountedList fixture;
    QVERIFY(fixture.showFocused());
    fixture.list->SetListIndex(0);
    fixture.clicks = 0;

    fixture.list->showPopup();
    QAbstractItemView* view = fixture.list->view();
    QTRY_VERIFY(view->isVisible());
    const QRect item = view->visualRect(view->model()->index(2, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, item.center());
    QTRY_VERIFY(!view->isVisible());
    QCOMPARE(fixture.list->ListIndex(), 2);
    QCOMPARE(fixture.clicks, 1);
}

void TestControls::listTypedText_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("typed"); // empty: nothing typed
    QTest::addColumn<QString>("ending");
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<QString>("shown");

    // The list holds Alpha, Bravo, Charlie, Delta.
    QTest::newRow("an item's text, Return") << 0 << "Charlie" << "return" << 2 << 1 << "Charlie";
    QTest::newRow("an item's text, focus leaves") << 0 << "Delta" << "focus out" << 3 << 1 << "Delta";
    QTest::newRow("another letter case") << 0 << "bRAVO" << "return" << 1 << 1 << "Bravo";
    QTest::newRow("the selected item again") << 2 << "charlie" << "focus out" << 2 << 1 << "Charlie";
    QTest::newRow("an item's text, nothing selected") << -1 << "alpha" << "return" << 0 << 1 << "Alpha";
    QTest::newRow("a new text, Return") << 0 << "Echo" << "return" << 0 << 0 << "Alpha";
    QTest::newRow("a new text, focus leaves") << 3 << "Echo" << "focus out" << 3 << 0 << "Delta";
    QTest::newRow("a prefix") << 0 << "Br" << "return" << 0 << 0 << "Alpha";
    QTest::newRow("an item's text with a blank") << 0 << "Bravo " << "return" << 0 << 0 << "Alpha";
    QTest::newRow("a new text, nothing selected") << -1 << "Echo" << "focus out" << -1 << 0 << "";
    QTest::newRow("everything deleted") << 1 << "" << "delete" << 1 << 0 << "Bravo";
    QTest::newRow("nothing typed") << 1 << "" << "focus out" << 1 << 0 << "Bravo";
    QTest::newRow("still typing") << 0 << "Charlie" << "none" << 0 << 0 << "Charlie";
}

// Typing runs nothing; when it ends, the text either chooses the item it
// names or gives way to the selected item's text.
void TestControls::listTypedText()
{
    QFETCH(int, start);
    QFETCH(QString, typed);
    QFETCH(QString, ending);
    QFETCH(int, selected);
    QFETCH(int, clicks);
    QFETCH(QString, shown);

    CountedList fixture;
    auto* other = new QLineEdit(&fixture.window);
    other->setGeometry(10, 50, 100, 24);
    QVERIFY(fixture.showFocused());
    if (start >= 0)
        fixture.list->SetListIndex(start);
    fixture.clicks = 0;
    int seen = -99;
    fixture.list->setClickHandler([&] {
        ++fixture.clicks;
        seen = fixture.list->ListIndex();
    });

    fixture.list->lineEdit()->selectAll();
    if (ending == QLatin1String("delete"))
        QTest::keyClick(fixture.list, Qt::Key_Delete);
    QTest::keyClicks(fixture.list, typed);
    QCOMPARE(fixture.clicks, 0);
    if (ending == QLatin1String("return") || ending == QLatin1String("delete"))
        QTest::keyClick(fixture.list, Qt::Key_Return);
    else if (ending == QLatin1String("focus out"))
        other->setFocus();
    QCoreApplication::processEvents();

    QCOMPARE(fixture.list->ListIndex(), selected);
    QCOMPARE(fixture.clicks, clicks);
    if (clicks > 0)
        QCOMPARE(seen, selected);
    QCOMPARE(fixture.list->currentText(), shown);
    QCOMPARE(fixture.list->ListCount(), 4);

    // The focus leaving after Return settles nothing twice.
    other->setFocus();
    QCoreApplication::processEvents();
    if (ending != QLatin1String("none")) {
        QCOMPARE(fixture.clicks, clicks);
        QCOMPARE(fixture.list->currentText(), shown);
    }
}

void TestControls::textBoxChanges()
{
    TextBox box;
    QStringList seen;
    box.setChangeHandler([&] { seen << box.Text(); });

    // Typing runs the handler on every change.
    box.show();
    box.setFocus();
    QTest::keyClicks(&box, QStringLiteral("12"));
    QTest::keyClick(&box, Qt::Key_Backspace);
    QCOMPARE(seen, QStringList({"1", "12", "1"}));

    // A write runs it once, also when the text stays the same.
    seen.clear();
    box.SetText(QStringLiteral("300"));
    box.SetText(QStringLiteral("300"));
    QCOMPARE(seen, QStringList({"300", "300"}));

    // A write inside the handler runs it nested, before the write returns.
    seen.clear();
    QStringList order;
    box.setChangeHandler([&] {
        order << QStringLiteral("enter ") + box.Text();
        if (box.Text() == QLatin1String("big"))
            box.SetText(QStringLiteral("small"));
        order << QStringLiteral("leave ") + box.Text();
    });
    box.SetText(QStringLiteral("big"));
    QCOMPARE(order, QStringList({"enter big", "enter small", "leave small", "leave small"}));
}

void TestControls::optionButtons()
{
    QWidget window;
    auto* male = new OptionButton(QStringLiteral("Male"), &window);
    auto* female = new OptionButton(QStringLiteral("Female"), &window);
    male->setGeometry(0, 0, 60, 20);
    female->setGeometry(70, 0, 60, 20);
    QStringList clicks;
    male->setClickHandler([&] { clicks << QStringLiteral("male"); });
    female->setClickHandler([&] { clicks << QStringLiteral("female"); });
    window.show();
    QVERIFY(!male->Value());
    QVERIFY(!female->Value());

    male->SetValue(true);
    QVERIFY(male->Value());
    QCOMPARE(clicks, QStringList({"male"}));

    // Selecting the partner by mouse clears this one and runs only the
    // partner's handler.
    QTest::mouseClick(female, Qt::LeftButton);
    QVERIFY(female->Value());
    QVERIFY(!male->Value());
    QCOMPARE(clicks, QStringList({"male", "female"}));

    // A write of True runs the handler even when already selected.
    female->SetValue(true);
    QCOMPARE(clicks, QStringList({"male", "female", "female"}));

    male->SetValue(true);
    QVERIFY(!female->Value());
    QCOMPARE(clicks.last(), QStringLiteral("male"));

    // A write of False clears without an event.
    const qsizetype before = clicks.size();
    male->SetValue(false);
    QVERIFY(!male->Value());
    QVERIFY(!female->Value());
    QCOMPARE(clicks.size(), before);
}

void TestControls::openFilters()
{
    QCOMPARE(qtNameFilters(kFilter),
             QStringList({"All Files (*.*) (*)", "Starlancer Savegames (*.iff) (*.[iI][fF][fF])"}));
    QCOMPARE(qtNameFilters(QStringLiteral("Pictures|*.bmp;*.GIF")),
             QStringList({"Pictures (*.[bB][mM][pP] *.[gG][iI][fF])"}));
}

void TestControls::fileDialogSetUp()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    CommonDialog dialog;
    dialog.setFilter(kFilter);
    dialog.setFilterIndex(2);
    dialog.choose(dir.filePath(QStringLiteral("pilot.iff")));

    QFileDialog fileDialog;
    configureFileDialog(fileDialog, dialog.request());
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
    QCOMPARE(shown, QStringList({"All Files (*.*)", "Starlancer Savegames (*.iff)"}));
    QCOMPARE(types->currentIndex(), 1);
}

void TestControls::fileDialogListsSavesInAnyCase()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    for (const char* name : {"pilot.iff", "PILOT2.IFF", "notes.txt", "README"}) {
        QFile file(dir.filePath(QLatin1String(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    OpenRequest request;
    request.nameFilters = qtNameFilters(kFilter);
    request.startFolder = dir.path();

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
        QTest::qWait(50);
        for (int row = 0; row < view->model()->rowCount(root); ++row)
            names << view->model()->index(row, 0, root).data().toString();
        names.sort();
        return names;
    };
    QCOMPARE(listed(1), QStringList({"PILOT2.IFF", "pilot.iff"}));
    QCOMPARE(listed(0), QStringList({"PILOT2.IFF", "README", "notes.txt", "pilot.iff"}));
}

void TestControls::fileDialogColumnsUncut()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    for (const char* name : {"pilot.iff", "a campaign save with a long name.iff"}) {
        QFile file(dir.filePath(QLatin1String(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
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
    auto uncut = [view, items] {
        for (int column = 1; column < view->model()->columnCount(); ++column) {
            if (view->header()->sectionSize(column) < items->sizeHintForColumn(column))
                return false;
        }
        return view->header()->length() <= view->viewport()->width();
    };
    QVERIFY(QTest::qWaitFor(uncut, 5000));
    QVERIFY(fileDialog.width() > 420);
}

void TestControls::commonDialogChoiceAndCancel()
{
    CommonDialog dialog;
    dialog.setCancelError(true);
    dialog.setFilter(kFilter);
    dialog.setFilterIndex(2);

    QList<OpenRequest> requests;
    std::optional<QString> answer = QStringLiteral("/saves/game/PILOT.IFF");
    dialog.setChooser([&](const OpenRequest& request) {
        requests << request;
        return answer;
    });

    dialog.ShowOpen();
    QCOMPARE(dialog.FileName(), QStringLiteral("/saves/game/PILOT.IFF"));
    QCOMPARE(dialog.FileTitle(), QStringLiteral("PILOT.IFF"));
    QCOMPARE(requests.at(0).selectedFilter, 1);
    QCOMPARE(requests.at(0).nameFilters, qtNameFilters(kFilter));
    QVERIFY(requests.at(0).startFolder.isEmpty());

    // A cancel raises 32755 and keeps the last choice; the next dialog
    // starts in that file's folder.
    answer.reset();
    QCOMPARE(errorOf([&] { dialog.ShowOpen(); }), 32755);
    QCOMPARE(dialog.FileName(), QStringLiteral("/saves/game/PILOT.IFF"));
    QCOMPARE(dialog.FileTitle(), QStringLiteral("PILOT.IFF"));
    QCOMPARE(requests.at(1).startFolder, QStringLiteral("/saves/game"));

    // Without CancelError a cancel just returns.
    dialog.setCancelError(false);
    QCOMPARE(errorOf([&] { dialog.ShowOpen(); }), 0);
    QCOMPARE(dialog.FileName(), QStringLiteral("/saves/game/PILOT.IFF"));
}

QTEST_MAIN(TestControls)
#include "test_controls.moc"
