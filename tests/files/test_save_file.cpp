#include <QtTest>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>

#include "files/file_access.h"
#include "file_helpers.h"
#include "report_catcher.h"
#include "save_fixture.h"
#include "savedata/pilot_record.h"
#include "files/save_file.h"
#include "savedata/save_image.h"

using namespace pilotedit;
using platform::WriteStep;
using Bytes = std::vector<std::uint8_t>;

Q_DECLARE_METATYPE(platform::WriteStep)

namespace {

Bytes readBytes(const QString& path)
{
    const QByteArray all = fileContent(path);
    return {all.begin(), all.end()};
}

// Removes the fault hook whatever the test's outcome.
struct FaultGuard
{
    ~FaultGuard() { platform::setWriteFaultHook({}); }
};

} // namespace

class TestSaveFile : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void readsBySize_data();
    void readsBySize();
    void readFailuresNameTheFile_data();
    void readFailuresNameTheFile();

    void backupNames_data();
    void backupNames();
    void saveBeforeAnyOpenDoesNothing();
    void savesEditAfterBackup();
    void savesEmptyFile();
    void keepsATailThatGrewSinceTheRead();
    void backupHoldsThePreviousSave();
    void writesThroughASymlinkAndKeepsPermissions();
    void refusesABackupNamedLikeTheSave();
    void failureLeavesEverythingAsItWas_data();
    void failureLeavesEverythingAsItWas();

private:
    QTemporaryDir m_dir;
    QString path(const QString& name) const { return m_dir.filePath(name); }
};

void TestSaveFile::init()
{
    QVERIFY(m_dir.isValid());
    for (const QString& name : entries(m_dir.path()))
        QVERIFY(QFile::remove(path(name)) || QDir(path(name)).removeRecursively());
}

void TestSaveFile::readsBySize_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("error");

    QTest::newRow("0 bytes") << 0 << "";
    QTest::newRow("1 byte") << 1 << "";
    QTest::newRow("1999 bytes") << 1999 << "";
    QTest::newRow("2000 bytes") << 2000 << "9";
    QTest::newRow("64 KiB") << 65536 << "9";
}

void TestSaveFile::readsBySize()
{
    QFETCH(int, size);
    QFETCH(QString, error);

    const Bytes file = makeSave(std::size_t(size), -1);
    writeBytes(path("pilot.iff"), file);
    ReportCatcher report;
    SaveImage image;
    QCOMPARE(ReadFile(image, path("pilot.iff")), error.isEmpty());
    QCOMPARE(QString::fromStdString(report.number()), error);
    if (error.isEmpty()) {
        QCOMPARE(image.fileBytes(), file);
    } else {
        QCOMPARE(report.module(), std::string("ReadFile"));
        QCOMPARE(image.slot(2000), file[1999]);
    }
}

void TestSaveFile::readFailuresNameTheFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("reason");

    QTest::newRow("missing file") << "gone.iff" << "53" << "No such file or directory";
    QTest::newRow("missing folder") << "nofolder/pilot.iff" << "76" << "No such file or directory";
    QTest::newRow("a folder") << "folder.iff" << "75" << "Is a directory";
    QTest::newRow("file as folder") << "plain/pilot.iff" << "76" << "Not a directory";
}

void TestSaveFile::readFailuresNameTheFile()
{
    QFETCH(QString, name);
    QFETCH(QString, number);
    QFETCH(QString, reason);

    QVERIFY(QDir(m_dir.path()).mkdir("folder.iff"));
    writeBytes(path("plain"), {1, 2, 3});
    ReportCatcher report;
    SaveImage image;
    QVERIFY(!ReadFile(image, path(name)));
    QCOMPARE(QString::fromStdString(report.number()), number);
    QCOMPARE(QString::fromStdString(report.description()), reason + ": " + path(name));
    QCOMPARE(report.module(), std::string("ReadFile"));
}

void TestSaveFile::backupNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("backup");

    QTest::newRow("iff") << "/home/p/pilot.iff" << "/home/p/pilot.BKP";
    QTest::newRow("upper case") << "/home/p/PILOT.IFF" << "/home/p/PILOT.BKP";
    QTest::newRow("no extension") << "/home/p/save12" << "/home/p/savBKP";
    QTest::newRow("three characters") << "abc" << "BKP";
}

void TestSaveFile::backupNames()
{
    QFETCH(QString, name);
    QFETCH(QString, backup);
    QCOMPARE(backupFileName(name), backup);
}

void TestSaveFile::saveBeforeAnyOpenDoesNothing()
{
    ReportCatcher report;
    SaveImage image;
    image.load(makeSave(500, 0));
    QCOMPARE(SaveFile(image, QString()), SaveOutcome::NoFileChosen);
    QVERIFY(entries(m_dir.path()).isEmpty());
    QVERIFY(entries(QDir::currentPath()).filter("BKP").isEmpty());
    QVERIFY(!report.reported());
}

void TestSaveFile::savesEditAfterBackup()
{
    const Bytes original = makeSave(800, 100);
    writeBytes(path("pilot.iff"), original);
    ReportCatcher report;
    SaveImage image;
    QVERIFY(ReadFile(image, path("pilot.iff")));
    writeCodeByte(image, 101, FieldDistance::Rank, 8);
    writeKills(image, 101, 25000);

    QCOMPARE(SaveFile(image, path("pilot.iff")), SaveOutcome::Saved);
    Bytes expected = original;
    expected[100 + 37] = 8;
    expected[100 + 46] = 97;
    expected[100 + 45] = 168;
    QCOMPARE(readBytes(path("pilot.iff")), expected);
    QCOMPARE(readBytes(path("pilot.BKP")), original);
    QCOMPARE(entries(m_dir.path()), QStringList({"pilot.BKP", "pilot.iff"}));
    QVERIFY(!report.reported());
}

void TestSaveFile::savesEmptyFile()
{
    writeBytes(path("empty.iff"), {});
    SaveImage image;
    QVERIFY(ReadFile(image, path("empty.iff")));
    QCOMPARE(SaveFile(image, path("empty.iff")), SaveOutcome::Saved);
    QCOMPARE(QFileInfo(path("empty.iff")).size(), 0);
    QVERIFY(QFileInfo::exists(path("empty.BKP")));
    QCOMPARE(QFileInfo(path("empty.BKP")).size(), 0);
}

void TestSaveFile::keepsATailThatGrewSinceTheRead()
{
    const Bytes original = makeSave(600, 0);
    writeBytes(path("pilot.iff"), original);
    SaveImage image;
    QVERIFY(ReadFile(image, path("pilot.iff")));
    writeCodeByte(image, 1, FieldDistance::Mission, 28);

    Bytes grown = original;
    grown.insert(grown.end(), 5000, 0x5A); // the game wrote more meanwhile
    writeBytes(path("pilot.iff"), grown);
    QCOMPARE(SaveFile(image, path("pilot.iff")), SaveOutcome::Saved);

    Bytes expected = grown;
    expected[1] = 28;
    QCOMPARE(readBytes(path("pilot.iff")), expected);
    QCOMPARE(readBytes(path("pilot.BKP")), grown);
}

void TestSaveFile::backupHoldsThePreviousSave()
{
    const Bytes original = makeSave(700, 50);
    writeBytes(path("pilot.iff"), original);
    SaveImage image;
    QVERIFY(ReadFile(image, path("pilot.iff")));
    writeCodeByte(image, 51, FieldDistance::Rank, 6);
    QCOMPARE(SaveFile(image, path("pilot.iff")), SaveOutcome::Saved);
    const Bytes first = readBytes(path("pilot.iff"));

    writeCodeByte(image, 51, FieldDistance::Rank, 7);
    QCOMPARE(SaveFile(image, path("pilot.iff")), SaveOutcome::Saved);
    QCOMPARE(readBytes(path("pilot.BKP")), first);
    QCOMPARE(int(readBytes(path("pilot.iff"))[50 + 37]), 7);
    QVERIFY(first != original);
}

void TestSaveFile::writesThroughASymlinkAndKeepsPermissions()
{
    QVERIFY(QDir(m_dir.path()).mkdir("real"));
    const QString target = path("real/pilot.iff");
    const Bytes original = makeSave(500, 0);
    writeBytes(target, original);
    QVERIFY(QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    QVERIFY(QFile::link(target, path("pilot.iff")));

    SaveImage image;
    QVERIFY(ReadFile(image, path("pilot.iff")));
    writeCodeByte(image, 1, FieldDistance::Difficulty, 2);
    QCOMPARE(SaveFile(image, path("pilot.iff")), SaveOutcome::Saved);

    QVERIFY(QFileInfo(path("pilot.iff")).isSymLink());
    QCOMPARE(QFileInfo(path("pilot.iff")).symLinkTarget(), target);
    QCOMPARE(int(readBytes(target)[333]), 2);
    const auto ownerGroupOther = QFile::Permissions(0x7077); // leave out the caller's own bits
    QCOMPARE(QFile::permissions(target) & ownerGroupOther,
             QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    QCOMPARE(readBytes(path("pilot.BKP")), original);
}

void TestSaveFile::refusesABackupNamedLikeTheSave()
{
    const Bytes original = makeSave(500, 0);
    writeBytes(path("pilotBKP"), original);
    ReportCatcher report;
    SaveImage image;
    QVERIFY(ReadFile(image, path("pilotBKP")));
    writeCodeByte(image, 1, FieldDistance::Rank, 8);

    QCOMPARE(SaveFile(image, path("pilotBKP")), SaveOutcome::Failed);
    QCOMPARE(report.number(), std::string("321"));
    QCOMPARE(report.module(), std::string("SaveFile"));
    QVERIFY(QString::fromStdString(report.description()).contains(path("pilotBKP")));
    QCOMPARE(readBytes(path("pilotBKP")), original);
    QCOMPARE(entries(m_dir.path()), QStringList({"pilotBKP"}));
}

void TestSaveFile::failureLeavesEverythingAsItWas_data()
{
    QTest::addColumn<WriteStep>("step");
    QTest::addColumn<int>("errnoValue");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("failingFile");

    QTest::newRow("backup temp file") << WriteStep::BackupOpen << EACCES << "70" << "pilot.BKP";
    QTest::newRow("backup write") << WriteStep::BackupWrite << ENOSPC << "61" << "pilot.BKP";
    QTest::newRow("backup rename") << WriteStep::BackupCommit << EIO << "57" << "pilot.BKP";
    QTest::newRow("save temp file") << WriteStep::SaveOpen << EROFS << "70" << "pilot.iff";
    QTest::newRow("save write") << WriteStep::SaveWrite << ENOSPC << "61" << "pilot.iff";
    QTest::newRow("save flush") << WriteStep::SaveFlush << EIO << "57" << "pilot.iff";
    QTest::newRow("save rename") << WriteStep::SaveCommit << EBUSY << "75" << "pilot.iff";
}

void TestSaveFile::failureLeavesEverythingAsItWas()
{
    QFETCH(WriteStep, step);
    QFETCH(int, errnoValue);
    QFETCH(QString, number);
    QFETCH(QString, failingFile);

    const Bytes original = makeSave(900, 200);
    const Bytes earlierBackup(40, 0x42);
    writeBytes(path("pilot.iff"), original);
    writeBytes(path("pilot.BKP"), earlierBackup);
    SaveImage image;
    QVERIFY(ReadFile(image, path("pilot.iff")));
    writeCodeByte(image, 201, FieldDistance::Access, 3);

    FaultGuard guard;
    platform::setWriteFaultHook([&](WriteStep at) { return at == step ? errnoValue : 0; });
    ReportCatcher report;
    QCOMPARE(SaveFile(image, path("pilot.iff")), SaveOutcome::Failed);

    QCOMPARE(readBytes(path("pilot.iff")), original);
    const bool backupDone = failingFile == "pilot.iff";
    QCOMPARE(readBytes(path("pilot.BKP")), backupDone ? original : earlierBackup);
    QCOMPARE(entries(m_dir.path()), QStringList({"pilot.BKP", "pilot.iff"}));
    QCOMPARE(QString::fromStdString(report.number()), number);
    QCOMPARE(report.module(), std::string("SaveFile"));
    const QString description = QString::fromStdString(report.description());
    QVERIFY2(description.startsWith(QString::fromLocal8Bit(strerror(errnoValue)) + ": "
                                    + path(failingFile)),
             qPrintable(description));
}

QTEST_GUILESS_MAIN(TestSaveFile)
#include "test_save_file.moc"
