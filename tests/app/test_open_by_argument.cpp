// What the real program adds to the form's open by name: the command line
// (FILE, --help, --version, a report before the window is up) and saves
// dropped on the window. That a name opens as if chosen, or is refused
// before anything is read, is tested on the form (tests/form).
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QMimeData>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include "app/window_start.h"
#include "qtview/controls.h"
#include "qtview/qt_conversions.h"
#include "report_catcher.h"
#include "save_fixture.h"
#include "window_harness.h"

namespace qtview = pilotedit::qtview;

namespace {

// What the form holds of an open save and what the window shows of it.
struct Screen
{
    // The form.
    QByteArray image;
    QList<int> values;
    QList<int> listIndexes;
    QString kills;
    bool male = false;
    bool female = false;
    bool maxVisible = false;
    QString caption;
    QString fileName;
    QString fileTitle;
    // The widgets.
    QStringList listsShown;
    QString killsShown;
    bool maleShown = false;
    bool femaleShown = false;
    bool maxShown = false;
    QString label;

    // One line per item, so that QCOMPARE names the item that differs.
    QStringList lines() const
    {
        auto flag = [](bool on) { return on ? QStringLiteral("yes") : QStringLiteral("no"); };
        QStringList numbers;
        for (const int value : values)
            numbers << QString::number(value);
        QStringList indexes;
        for (const int index : listIndexes)
            indexes << QString::number(index);
        return {
            "image: " + QString::number(image.size()) + " bytes, sha1 "
                + QCryptographicHash::hash(image, QCryptographicHash::Sha1).toHex(),
            "values: " + numbers.join(' '),
            "list indexes: " + indexes.join(' '),
            "kills: " + kills,
            "male: " + flag(male),
            "female: " + flag(female),
            "max visible: " + flag(maxVisible),
            "caption: " + caption,
            "file name: " + fileName,
            "file title: " + fileTitle,
            "lists shown: " + listsShown.join(" | "),
            "kills shown: " + killsShown,
            "male shown: " + flag(maleShown),
            "female shown: " + flag(femaleShown),
            "max shown: " + flag(maxShown),
            "label: " + label,
        };
    }
};

Screen screenOf(const WindowHarness& h)
{
    const pilotedit::form::PilotForm& form = h.window->form();
    Screen screen;
    screen.image = h.imageBytes();
    const auto& v = form.pilotValues();
    screen.values = {v.missionCode, v.rankCode,       v.accessCode,
                     v.kills,       v.difficultyCode, v.pilotModel};
    for (const auto* list : {&form.cboMission, &form.cboRank, &form.cboAccess, &form.cboDifficulty})
        screen.listIndexes << list->ListIndex();
    screen.kills = QString::fromStdString(form.txtKills.Text());
    screen.male = form.opMale.Value();
    screen.female = form.opFemale.Value();
    screen.maxVisible = form.lblMax.Visible();
    screen.caption = QString::fromStdString(form.lblFile.Caption());
    screen.fileName = qtview::qtPath(form.CommonDialog1.FileName());
    screen.fileTitle = QString::fromStdString(form.CommonDialog1.FileTitle());

    for (const char* name : {"cboMission", "cboRank", "cboAccess", "cboDifficulty"}) {
        const qtview::ComboList* list = h.list(name);
        screen.listsShown << QString::number(list->currentIndex()) + " " + list->currentText();
    }
    screen.killsShown = h.kills()->text();
    screen.maleShown = h.option("opMale")->isChecked();
    screen.femaleShown = h.option("opFemale")->isChecked();
    screen.maxShown = h.maxShown();
    screen.label = h.fileLabel();
    return screen;
}

// What a file manager puts on a drag of files: the URLs and their paths
// as text.
void setFiles(QMimeData& data, const QStringList& paths)
{
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls << QUrl::fromLocalFile(path);
    data.setUrls(urls);
    data.setText(paths.join(QLatin1Char('\n')));
}

enum class Route { CommandLine, RelativeCommandLine, Drop };

// What a refused drag carries.
enum DragKind { TwoFiles, Folder, RemoteFile, TextOnly };

} // namespace

Q_DECLARE_METATYPE(Route)
Q_DECLARE_METATYPE(PilotFields)

class TestOpenByArgument : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void opensLikeTheDialog_data();
    void opensLikeTheDialog();
    void dropTakesOnlyOneFile_data();
    void dropTakesOnlyOneFile();
    void answersWithoutDisplay_data();
    void answersWithoutDisplay();
    void programReportsAMissingFile();

private:
    QString m_startFolder;
};

void TestOpenByArgument::init()
{
    m_startFolder = QDir::currentPath();
}

void TestOpenByArgument::cleanup()
{
    QDir::setCurrent(m_startFolder);
}

void TestOpenByArgument::opensLikeTheDialog_data()
{
    QTest::addColumn<Route>("route");
    QTest::addColumn<QString>("target");
    QTest::addColumn<PilotFields>("fields");

    // Kills above the limit, a pilot model of 2 and a mission without an
    // item: the cases in which opening does more than copy values.
    PilotFields edge = killsFields(30000);
    edge.model = 2;
    edge.mission = 12;

    struct Way
    {
        const char* name;
        Route route;
        const char* target;
    };
    const Way ways[] = {
        {"command line", Route::CommandLine, ""},
        {"command line, relative name", Route::RelativeCommandLine, ""},
        {"drop on the background", Route::Drop, "clientArea"},
        {"drop on the banner", Route::Drop, "Image1"},
        // Both take dropped text of their own.
        {"drop on the kills box", Route::Drop, "txtKills"},
        {"drop on an editable list", Route::Drop, "cboRank"},
    };
    const std::pair<const char*, PilotFields> saves[] = {{"plain", PilotFields{}}, {"edge", edge}};
    for (const auto& save : saves) {
        for (const Way& way : ways) {
            QTest::addRow("%s, %s", way.name, save.first)
                << way.route << QString::fromLatin1(way.target) << save.second;
        }
    }
}

// The same save reaches the same form and the same screen whichever way it
// comes in.
void TestOpenByArgument::opensLikeTheDialog()
{
    QFETCH(Route, route);
    QFETCH(QString, target);
    QFETCH(PilotFields, fields);
    ReportCatcher catcher;

    WindowHarness byDialog;
    QString path;
    QVERIFY(byDialog.writeSave(QStringLiteral("pilot.iff"),
                               makeSave(600, kFixtureMarkerOffset, fields), &path));
    QVERIFY(byDialog.showActive());
    byDialog.open(path);
    const Screen expected = screenOf(byDialog);
    QCOMPARE(expected.fileName, path);
    QCOMPARE(expected.fileTitle, QStringLiteral("pilot.iff"));
    QVERIFY(expected.label.startsWith(expected.fileTitle));

    WindowHarness other;
    QVERIFY(other.showActive());
    switch (route) {
    case Route::CommandLine:
        QVERIFY(pilotedit::app::openCommandLineFile(*other.window, qtview::pathFrom(path)));
        break;
    case Route::RelativeCommandLine:
        QVERIFY(QDir::setCurrent(byDialog.dir.path()));
        QVERIFY(pilotedit::app::openCommandLineFile(*other.window, qtview::pathFrom(QStringLiteral("pilot.iff"))));
        break;
    case Route::Drop: {
        QWidget* control = other.control(qPrintable(target));
        QVERIFY(control != nullptr);
        // The file comes from another program, whose window has the focus.
        byDialog.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(byDialog.window.get()));
        QMimeData data;
        setFiles(data, {path});
        QVERIFY(other.drop(control, data));
        // The player goes on in the window the save was dropped on.
        QVERIFY(QTest::qWaitForWindowActive(other.window.get()));
        break;
    }
    }
    QCOMPARE(screenOf(other).lines(), expected.lines());
    QVERIFY(!catcher.reported());
}

void TestOpenByArgument::dropTakesOnlyOneFile_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("what");

    const std::pair<const char*, int> drags[] = {{"two files", TwoFiles},
                                                 {"a folder", Folder},
                                                 {"a remote file", RemoteFile},
                                                 {"text", TextOnly}};
    for (const auto& drag : drags) {
        QTest::addRow("%s on the background", drag.first) << "clientArea" << drag.second;
        QTest::addRow("%s on the kills box", drag.first) << "txtKills" << drag.second;
    }
}

void TestOpenByArgument::dropTakesOnlyOneFile()
{
    QFETCH(QString, target);
    QFETCH(int, what);

    WindowHarness h;
    QString first;
    QString second;
    QVERIFY(h.writeSave(QStringLiteral("one.iff"), makeSave(600), &first));
    QVERIFY(h.writeSave(QStringLiteral("two.iff"), makeSave(600), &second));
    QMimeData data;
    switch (what) {
    case TwoFiles: setFiles(data, {first, second}); break;
    case Folder: setFiles(data, {h.dir.path()}); break;
    case RemoteFile: data.setUrls({QUrl(QStringLiteral("https://example.org/one.iff"))}); break;
    default: data.setText(QStringLiteral("1234")); break;
    }

    QVERIFY(h.showActive());
    ReportCatcher catcher;
    QWidget* control = h.control(qPrintable(target));
    QVERIFY(control != nullptr);
    const Screen before = screenOf(h);
    const bool taken = h.drop(control, data);

    const Screen screen = screenOf(h);
    QCOMPARE(screen.fileName, QString());
    QCOMPARE(screen.image, QByteArray());
    QVERIFY(!catcher.reported());
    // Text still goes where text goes: the kills box takes it, the
    // background does not. File names never become kills text.
    const bool textIntoKills = what == TextOnly && target == QLatin1String("txtKills");
    QCOMPARE(taken, textIntoKills);
    if (textIntoKills) {
        QCOMPARE(screen.kills, QStringLiteral("1234"));
    } else {
        QCOMPARE(screen.lines(), before.lines());
        QCOMPARE(screen.label, QStringLiteral("(none)"));
    }
}

void TestOpenByArgument::answersWithoutDisplay_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");

    const QString version = QStringLiteral("pilotedit " PILOTEDIT_VERSION "\n");
    QTest::newRow("--version") << QStringList{"--version"} << 0 << version << "";
    QTest::newRow("-v") << QStringList{"-v"} << 0 << version << "";
    QTest::newRow("--version with a file") << QStringList{"--version", "x.iff"} << 0 << version << "";
    QTest::newRow("--help") << QStringList{"--help"} << 0 << "pilotedit --show [--json] FILE" << "";
    QTest::newRow("-h") << QStringList{"-h"} << 0 << "--restore FILE" << "";
    // Nothing of Qt's own.
    QTest::newRow("--help-all") << QStringList{"--help-all"} << 0 << "--set NAME=VALUE" << "";
    QTest::newRow("unknown option") << QStringList{"--frobnicate"} << 2 << ""
                                    << "Unknown option '--frobnicate'.\nTry 'pilotedit --help'.\n";
    QTest::newRow("two files") << QStringList{"a.iff", "b.iff"} << 2 << ""
                               << "only one FILE can be opened\nTry 'pilotedit --help'.\n";
    QTest::newRow("window without a desktop") << QStringList{"a.iff"} << 1 << ""
                               << "pilotedit: the window needs a desktop";
    QTest::newRow("no argument, no desktop") << QStringList{} << 1 << ""
                               << "--show, --set and --restore work without one\n";
}

void TestOpenByArgument::answersWithoutDisplay()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);

    // No display of any kind: a program that needed one would fail here.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QLatin1String(name));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(PILOTEDIT_BINARY), arguments);
    QVERIFY(process.waitForFinished(20000));
    const QString stdOut = QString::fromLocal8Bit(process.readAllStandardOutput());
    const QString stdErr = QString::fromLocal8Bit(process.readAllStandardError());

    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), status);
    if (out.endsWith(QLatin1Char('\n')))
        QCOMPARE(stdOut, out);
    else if (!out.isEmpty())
        QVERIFY2(stdOut.contains(out), qPrintable(stdOut));
    if (!err.isEmpty())
        QVERIFY2(stdErr.contains(err), qPrintable(stdErr));
    if (status == 0)
        QCOMPARE(stdErr, QString());
    else
        QCOMPARE(stdOut, QString());
    QVERIFY2(!stdOut.contains(QLatin1String("qmljsdebugger")), qPrintable(stdOut));
    // One line, or the line and the pointer to --help: never Qt's own words.
    QVERIFY2(stdErr.count(QLatin1Char('\n')) <= 2, qPrintable(stdErr));
}

void TestOpenByArgument::programReportsAMissingFile()
{
    // The real program, so that main's handing of FILE is covered too. The
    // report goes to stderr before the box, which waits for a click that
    // never comes here, so the program is ended once the report is out.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("missing.iff"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(PILOTEDIT_BINARY), {path});
    QVERIFY(process.waitForStarted());
    QString report;
    QElapsedTimer clock;
    clock.start();
    while (!report.contains(QLatin1String("will now exit")) && clock.elapsed() < 20000
           && process.state() == QProcess::Running) {
        process.waitForReadyRead(200);
        report += QString::fromLocal8Bit(process.readAllStandardError());
    }
    process.kill();
    process.waitForFinished();

    QVERIFY2(report.contains(QLatin1String("Error Number: 53\n")), qPrintable(report));
    QVERIFY2(report.contains(QStringLiteral("Description: File not found: %1\n").arg(path)),
             qPrintable(report));
    QVERIFY2(report.contains(QLatin1String("Module: CommandLine\n")), qPrintable(report));
}

QTEST_MAIN(TestOpenByArgument)
#include "test_open_by_argument.moc"
