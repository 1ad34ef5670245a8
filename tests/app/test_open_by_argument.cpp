#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QWindow>

#include <memory>
#include <optional>

#include "app/command_line.h"
#include "qtview/main_window.h"
#include "qtview/controls.h"
#include "qtview/open_dialog.h"
#include "file_helpers.h"
#include "report_catcher.h"
#include "save_fixture.h"

using pilotedit::MainWindow;
using pilotedit::qtview::ComboList;
using pilotedit::qtview::OpenRequest;
using pilotedit::qtview::OptionButton;
using pilotedit::qtview::TextBox;

namespace {

constexpr int kMarkerOffset = 100;
constexpr int kRankDistance = 37;

// Everything a player can see of an open save, and what Save would write.
struct Screen
{
    QByteArray image;
    QList<int> values;
    QList<int> listIndexes;
    QString kills;
    bool male = false;
    bool female = false;
    bool maxShown = false;
    QString label;
    QString fileName;
    QString fileTitle;
};

Screen screenOf(const MainWindow& window)
{
    Screen screen;
    screen.image = toBytes(window.saveImage().fileBytes());
    const auto& v = window.pilotValues();
    screen.values = {v.missionCode, v.rankCode, v.accessCode, v.kills, v.difficultyCode, v.pilotModel};
    for (const char* name : {"cboMission", "cboRank", "cboAccess", "cboDifficulty"})
        screen.listIndexes << window.findChild<ComboList*>(QLatin1String(name))->ListIndex();
    screen.kills = window.findChild<TextBox*>(QStringLiteral("txtKills"))->Text();
    screen.male = window.findChild<OptionButton*>(QStringLiteral("opMale"))->Value();
    screen.female = window.findChild<OptionButton*>(QStringLiteral("opFemale"))->Value();
    screen.maxShown = !window.findChild<QLabel*>(QStringLiteral("lblMax"))->isHidden();
    screen.label = window.findChild<QLabel*>(QStringLiteral("lblFile"))->text();
    screen.fileName = window.commonDialog()->FileName();
    screen.fileTitle = window.commonDialog()->FileTitle();
    return screen;
}

void compareScreens(const Screen& actual, const Screen& expected)
{
    QCOMPARE(actual.label, expected.label);
    QCOMPARE(actual.fileName, expected.fileName);
    QCOMPARE(actual.fileTitle, expected.fileTitle);
    QCOMPARE(actual.image, expected.image);
    QCOMPARE(actual.values, expected.values);
    QCOMPARE(actual.listIndexes, expected.listIndexes);
    QCOMPARE(actual.kills, expected.kills);
    QCOMPARE(actual.male, expected.male);
    QCOMPARE(actual.female, expected.female);
    QCOMPARE(actual.maxShown, expected.maxShown);
}

// A shown window on the offscreen desktop whose dialog answers with the
// queued path and whose end is recorded instead of leaving the event loop.
struct Harness
{
    Harness()
    {
        window = std::make_unique<MainWindow>();
        window->commonDialog()->setChooser([this](const OpenRequest&) {
            std::optional<QString> answer;
            if (!answers.isEmpty())
                answer = answers.takeFirst();
            return answer;
        });
        window->setEndProgram([](int) {});
        window->show();
        exposed = QTest::qWaitForWindowExposed(window.get());
    }

    void openByDialog(const QString& path)
    {
        answers << path;
        window->findChild<QPushButton*>(QStringLiteral("cmdOpen"))->click();
    }

    // A drag from a file manager that ends over `target` (its centre; the
    // background's bare corner), delivered the way the platform does: to
    // the window, which hands it to the control that takes drops there.
    // Returns whether the drag was taken.
    bool drop(QWidget* target, const QMimeData& data)
    {
        QWindow* handle = window->windowHandle();
        const QPoint spot = target->objectName() == QLatin1String("clientArea")
            ? QPoint(4, target->height() - 4)
            : target->rect().center();
        const QPoint at = target->mapTo(window.get(), spot);
        const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
        QDragEnterEvent enter(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(handle, &enter);
        const bool taken = enter.isAccepted();
        QDropEvent drop(QPointF(at), actions, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(handle, &drop);
        // The save opens once the drop is over.
        QCoreApplication::processEvents();
        return taken && drop.isAccepted();
    }

    std::unique_ptr<MainWindow> window;
    QList<std::optional<QString>> answers;
    bool exposed = false;
};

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
    void saveWritesTheOpenedFile_data();
    void saveWritesTheOpenedFile();
    void commandLineRefusesWhatIsNoFile_data();
    void commandLineRefusesWhatIsNoFile();
    void dropTakesOnlyOneFile_data();
    void dropTakesOnlyOneFile();
    void fileArgument_data();
    void fileArgument();
    void answersWithoutDisplay_data();
    void answersWithoutDisplay();
    void programReportsAMissingFile();

private:
    QString writeSave(const QString& name, const PilotFields& fields = {});

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_startFolder;
};

void TestOpenByArgument::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_startFolder = QDir::currentPath();
}

void TestOpenByArgument::cleanup()
{
    QDir::setCurrent(m_startFolder);
    m_dir.reset();
}

QString TestOpenByArgument::writeSave(const QString& name, const PilotFields& fields)
{
    QString path = m_dir->filePath(name);
    writeFile(path, toBytes(makeSave(600, kMarkerOffset, fields)));
    return path;
}

void TestOpenByArgument::opensLikeTheDialog_data()
{
    QTest::addColumn<Route>("route");
    QTest::addColumn<QString>("target");
    QTest::addColumn<PilotFields>("fields");

    // Kills above the limit, a pilot model of 2 and a mission without an
    // item: the cases in which opening does more than copy values.
    PilotFields edge;
    edge.killsHigh = 30000 / 256;
    edge.killsLow = 30000 % 256;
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

void TestOpenByArgument::opensLikeTheDialog()
{
    QFETCH(Route, route);
    QFETCH(QString, target);
    QFETCH(PilotFields, fields);
    ReportCatcher catcher;
    const QString path = writeSave(QStringLiteral("pilot.iff"), fields);

    Harness byDialog;
    QVERIFY(byDialog.exposed);
    byDialog.openByDialog(path);
    const Screen expected = screenOf(*byDialog.window);
    QCOMPARE(expected.fileTitle, QStringLiteral("pilot.iff"));
    QVERIFY(expected.label.startsWith(expected.fileTitle));

    Harness other;
    QVERIFY(other.exposed);
    switch (route) {
    case Route::CommandLine:
        QVERIFY(pilotedit::app::openCommandLineFile(*other.window, path));
        break;
    case Route::RelativeCommandLine:
        QVERIFY(QDir::setCurrent(m_dir->path()));
        QVERIFY(pilotedit::app::openCommandLineFile(*other.window, QStringLiteral("pilot.iff")));
        break;
    case Route::Drop: {
        QWidget* control = other.window->findChild<QWidget*>(target);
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
    compareScreens(screenOf(*other.window), expected);
    QVERIFY(!catcher.reported());
}

void TestOpenByArgument::saveWritesTheOpenedFile_data()
{
    QTest::addColumn<bool>("dropped");
    QTest::newRow("command line") << false;
    QTest::newRow("drop") << true;
}

void TestOpenByArgument::saveWritesTheOpenedFile()
{
    QFETCH(bool, dropped);
    ReportCatcher catcher;
    const QString path = writeSave(QStringLiteral("pilot.iff"));
    const QByteArray original = fileContent(path);

    Harness harness;
    QVERIFY(harness.exposed);
    if (dropped) {
        QMimeData data;
        setFiles(data, {path});
        QVERIFY(harness.drop(harness.window.get(), data));
    } else {
        QVERIFY(pilotedit::app::openCommandLineFile(*harness.window, path));
    }
    harness.window->findChild<ComboList*>(QStringLiteral("cboRank"))->SetListIndex(6);
    harness.window->findChild<QPushButton*>(QStringLiteral("cmdSave"))->click();

    QByteArray expected = original;
    expected[kMarkerOffset + kRankDistance] = 6;
    QCOMPARE(fileContent(path), expected);
    QCOMPARE(fileContent(m_dir->filePath(QStringLiteral("pilot.BKP"))), original);
    QCOMPARE(harness.window->findChild<QLabel*>(QStringLiteral("lblFile"))->text(),
             QStringLiteral("pilot.iff (Saved)"));
    QVERIFY(!catcher.reported());
}

void TestOpenByArgument::commandLineRefusesWhatIsNoFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("description");

    QTest::newRow("missing file") << "missing.iff" << "53" << "File not found: %1";
    QTest::newRow("missing folder") << "gone/pilot.iff" << "76" << "Path not found: %1";
    QTest::newRow("folder") << "saves" << "75" << "Path/File access error: %1 is a folder";
}

void TestOpenByArgument::commandLineRefusesWhatIsNoFile()
{
    QFETCH(QString, name);
    QFETCH(QString, number);
    QFETCH(QString, description);
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("saves")));
    const QString path = m_dir->filePath(name);

    Harness harness;
    ReportCatcher catcher;
    QVERIFY(!pilotedit::app::openCommandLineFile(*harness.window, path));

    QCOMPARE(catcher.boxes, 1);
    QCOMPARE(catcher.exitStatus, 1);
    QCOMPARE(QString::fromStdString(catcher.module()), QStringLiteral("CommandLine"));
    QCOMPARE(QString::fromStdString(catcher.number()), number);
    QCOMPARE(QString::fromStdString(catcher.description()), description.arg(path));
    // Nothing was chosen or read.
    const Screen screen = screenOf(*harness.window);
    QCOMPARE(screen.label, QStringLiteral("(none)"));
    QCOMPARE(screen.fileName, QString());
    QCOMPARE(screen.image, QByteArray());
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
    const QString first = writeSave(QStringLiteral("one.iff"));
    const QString second = writeSave(QStringLiteral("two.iff"));

    QMimeData data;
    switch (what) {
    case TwoFiles: setFiles(data, {first, second}); break;
    case Folder: setFiles(data, {m_dir->path()}); break;
    case RemoteFile: data.setUrls({QUrl(QStringLiteral("https://example.org/one.iff"))}); break;
    default: data.setText(QStringLiteral("1234")); break;
    }

    Harness harness;
    QVERIFY(harness.exposed);
    ReportCatcher catcher;
    QWidget* control = harness.window->findChild<QWidget*>(target);
    QVERIFY(control != nullptr);
    const QString killsBefore = screenOf(*harness.window).kills;
    const bool taken = harness.drop(control, data);

    const Screen screen = screenOf(*harness.window);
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
        QCOMPARE(screen.kills, killsBefore);
        QCOMPARE(screen.label, QStringLiteral("(none)"));
    }
}

void TestOpenByArgument::fileArgument_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("file");

    QTest::newRow("none") << QStringList{"pilotedit"} << "";
    QTest::newRow("one") << QStringList{"pilotedit", "/saves/pilot.iff"} << "/saves/pilot.iff";
    QTest::newRow("after --") << QStringList{"pilotedit", "--", "-v.iff"} << "-v.iff";
}

void TestOpenByArgument::fileArgument()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, file);
    QCOMPARE(pilotedit::app::fileArgument(arguments), file);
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
    QTest::newRow("--help") << QStringList{"--help"} << 0 << "[options] [FILE]" << "";
    QTest::newRow("-h") << QStringList{"-h"} << 0 << "FILE " << "";
    QTest::newRow("--help-all") << QStringList{"--help-all"} << 0 << "--qmljsdebugger" << "";
    QTest::newRow("unknown option") << QStringList{"--frobnicate"} << 1 << ""
                                    << "Unknown option 'frobnicate'";
    QTest::newRow("two files") << QStringList{"a.iff", "b.iff"} << 1 << ""
                               << "only one FILE can be opened";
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
}

void TestOpenByArgument::programReportsAMissingFile()
{
    // The real program, so that main's handing of FILE is covered too. The
    // report goes to stderr before the box, which waits for a click that
    // never comes here, so the program is ended once the report is out.
    const QString path = m_dir->filePath(QStringLiteral("missing.iff"));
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
