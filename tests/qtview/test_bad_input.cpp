#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "qtview/main_window.h"
#include "qtview/controls.h"
#include "file_helpers.h"
#include "report_catcher.h"
#include "save_fixture.h"

using pilotedit::MainWindow;
using pilotedit::qtview::TextBox;

namespace {

constexpr int kMarkerOffset = 100;

QByteArray save(std::size_t size, int markerOffset = kMarkerOffset, const PilotFields& fields = {})
{
    return toBytes(makeSave(size, markerOffset, fields));
}

// Every entry of a folder with its content ("<dir>" for a folder), so a
// test can tell that nothing was created, removed or changed.
QMap<QString, QByteArray> snapshot(const QString& dir)
{
    QMap<QString, QByteArray> entries;
    const auto infos = QDir(dir).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System
                                               | QDir::NoDotAndDotDot);
    for (const QFileInfo& info : infos) {
        QByteArray content = "<dir>";
        if (!info.isDir()) {
            QFile file(info.filePath());
            content = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
        }
        entries.insert(info.fileName(), content);
    }
    return entries;
}

// How a row lays out its input.
enum class Setup {
    File, // the content is the chosen file
    Folder, // a folder is chosen as the file
    Missing, // the chosen file does not exist
    DeletedBeforeSave, // a good save opens, then the file is deleted and Save pressed
    FolderBeforeSave, // a good save opens, then a folder takes its place and Save pressed
};

} // namespace

Q_DECLARE_METATYPE(Setup)

class TestBadInput : public QObject
{
    Q_OBJECT

private slots:
    void badFiles_data();
    void badFiles();
    void longKillsText_data();
    void longKillsText();
};

void TestBadInput::badFiles_data()
{
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("number"); // empty: the save opens
    QTest::addColumn<QString>("module");
    QTest::addColumn<QString>("says"); // what the description must tell the player

    PilotFields rank9;
    rank9.rank = 9;
    PilotFields access4;
    access4.access = 4;
    PilotFields difficulty3;
    difficulty3.difficulty = 3;
    PilotFields highKills;
    highKills.killsHigh = 128;

    QTest::newRow("folder chosen as the file")
        << Setup::Folder << QByteArray() << "75" << "ReadFile" << "Is a directory";
    QTest::newRow("missing file")
        << Setup::Missing << QByteArray() << "53" << "ReadFile" << "No such file or directory";
    QTest::newRow("empty file")
        << Setup::File << QByteArray() << "321" << "ParseFile" << "not a Starlancer save";
    QTest::newRow("no marker")
        << Setup::File << save(600, -1) << "321" << "ParseFile" << "not a Starlancer save";
    QTest::newRow("marker as the last byte")
        << Setup::File << save(600, 599) << "321" << "ParseFile" << "cut short";
    QTest::newRow("1999 bytes") << Setup::File << save(1999, 1500) << "" << "" << "";
    QTest::newRow("2000 bytes")
        << Setup::File << save(2000) << "9" << "ReadFile" << "too large";
    QTest::newRow("kills high byte 128")
        << Setup::File << save(600, kMarkerOffset, highKills) << "6" << "ParseFile" << "kills";
    QTest::newRow("rank 9")
        << Setup::File << save(600, kMarkerOffset, rank9) << "380" << "ParseFile" << "rank";
    QTest::newRow("access level 4")
        << Setup::File << save(600, kMarkerOffset, access4) << "380" << "ParseFile" << "access level";
    QTest::newRow("difficulty 3")
        << Setup::File << save(600, kMarkerOffset, difficulty3) << "380" << "ParseFile" << "difficulty";
    QTest::newRow("marker at offset 1700")
        << Setup::File << save(1999, 1700) << "9" << "ParseFile" << "pilot record";
    QTest::newRow("deleted between open and save")
        << Setup::DeletedBeforeSave << save(600) << "53" << "SaveFile" << "No such file or directory";
    QTest::newRow("made a folder between open and save")
        << Setup::FolderBeforeSave << save(600) << "75" << "SaveFile" << "Is a directory";
}

// Each bad input ends in one report with the right number and module and a
// description that tells the player what is wrong, and no file changes.
void TestBadInput::badFiles()
{
    QFETCH(Setup, setup);
    QFETCH(QByteArray, content);
    QFETCH(QString, number);
    QFETCH(QString, module);
    QFETCH(QString, says);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("pilot.iff");
    // An earlier backup and another save stand beside it.
    for (const auto& [name, bytes] : {std::pair{"pilot.BKP", QByteArray("earlier backup")},
                                      std::pair{"other.iff", save(700)}}) {
        QVERIFY(writeFile(dir.filePath(name), bytes));
    }
    if (setup == Setup::Folder) {
        QVERIFY(QDir(dir.path()).mkdir("pilot.iff"));
    } else if (setup != Setup::Missing) {
        QVERIFY(writeFile(path, content));
    }

    ReportCatcher report;
    MainWindow window;
    window.setEndProgram([](int) {});
    QMap<QString, QByteArray> before;
    if (setup == Setup::DeletedBeforeSave || setup == Setup::FolderBeforeSave) {
        QVERIFY(window.openSaveFile(path));
        window.findChild<TextBox*>("txtKills")->SetText("777");
        QVERIFY(QFile::remove(path));
        if (setup == Setup::FolderBeforeSave)
            QVERIFY(QDir(dir.path()).mkdir("pilot.iff"));
        before = snapshot(dir.path());
        window.findChild<QPushButton*>("cmdSave")->click();
    } else {
        before = snapshot(dir.path());
        QCOMPARE(window.openSaveFile(path), number.isEmpty());
    }

    QCOMPARE(snapshot(dir.path()), before);
    if (number.isEmpty()) {
        QVERIFY(!report.reported());
        QCOMPARE(window.findChild<QLabel*>("lblFile")->text(), QStringLiteral("pilot.iff"));
        return;
    }
    QCOMPARE(report.boxes, 1);
    QCOMPARE(report.exitStatus, 1);
    QCOMPARE(QString::fromStdString(report.number()), number);
    QCOMPARE(QString::fromStdString(report.module()), module);
    const QString description = QString::fromStdString(report.description());
    QVERIFY2(description.contains(says, Qt::CaseInsensitive), qPrintable(description));
    // A file that cannot be read or written is named.
    if (setup != Setup::File)
        QVERIFY2(description.contains(path), qPrintable(description));
}

void TestBadInput::longKillsText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("paste"); // pasted from the clipboard, else typed in one go
    QTest::addColumn<int>("kills"); // what the image then holds; -1: unchanged

    QString junk;
    QRandomGenerator random(4);
    for (int i = 0; i < 50000; ++i)
        junk += QChar(char16_t(random.bounded(1, 0x250))); // controls, ASCII, Latin
    const QString digits(100000, QLatin1Char('9'));

    QTest::newRow("100 000 digits typed") << digits << false << 25000;
    QTest::newRow("100 000 digits pasted") << digits << true << 25000;
    QTest::newRow("100 000 zeros") << QString(100000, QLatin1Char('0')) << true << 0;
    QTest::newRow("minus and 100 000 digits") << "-" + digits << true << 0;
    QTest::newRow("digits and a long fraction") << "12." + digits << false << 13;
    QTest::newRow("exponent of 100 000 digits") << "1e" + digits << true << 25000;
    QTest::newRow("mixed junk") << junk << true << -1;
    QTest::newRow("junk after digits") << "123" + junk << true << -1;
    QTest::newRow("pasted lines") << QStringLiteral("123\n456\r\n789") << true << -1;
    QTest::newRow("many pasted lines") << QStringLiteral("42\n").repeated(20000) << true << -1;
}

// Long or strange text in the kills box neither crashes nor hangs: a number
// is limited to 0..25000, anything else leaves the image alone, and no
// other byte and no file changes.
void TestBadInput::longKillsText()
{
    QFETCH(QString, text);
    QFETCH(bool, paste);
    QFETCH(int, kills);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("pilot.iff");
    const QByteArray original = save(600);
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(original);
    }
    ReportCatcher report;
    MainWindow window;
    window.setEndProgram([](int) {});
    QVERIFY(window.openSaveFile(path));
    const std::vector<std::uint8_t> imageBefore = window.saveImage().fileBytes();
    auto* box = window.findChild<TextBox*>("txtKills");

    QElapsedTimer timer;
    timer.start();
    box->selectAll();
    if (paste) {
        QApplication::clipboard()->setText(text);
        box->paste();
    } else {
        box->insert(text);
    }
    QVERIFY2(timer.elapsed() < 10000, "the kills box took too long");

    QVERIFY(!report.reported());
    std::vector<std::uint8_t> expected = imageBefore;
    if (kills >= 0) {
        expected[kMarkerOffset + 45] = static_cast<std::uint8_t>(kills % 256);
        expected[kMarkerOffset + 46] = static_cast<std::uint8_t>(kills / 256);
    }
    QVERIFY(window.saveImage().fileBytes() == expected);
    QCOMPARE(!window.findChild<QLabel*>("lblMax")->isHidden(), kills == 25000);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), original);
}

QTEST_MAIN(TestBadInput)
#include "test_bad_input.moc"
