#include <QtTest>

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <optional>
#include <sys/wait.h>
#include <unistd.h>

#include "files/file_access.h"
#include "file_helpers.h"
#include "report_catcher.h"
#include "files/save_file.h"
#include "savedata/save_image.h"

using namespace pilotedit;
using platform::WriteStep;
using Bytes = std::vector<std::uint8_t>;
Q_DECLARE_METATYPE(platform::WriteStep)

namespace {

// Every step of a save, in the order a save takes them.
constexpr WriteStep kSteps[] = {
    WriteStep::BackupOpen, WriteStep::BackupWrite, WriteStep::BackupCommit,
    WriteStep::BackupSyncFolder, WriteStep::SaveOpen, WriteStep::SaveWrite,
    WriteStep::SaveFlush, WriteStep::SaveCommit, WriteStep::SaveSyncFolder,
};

// Whether a save that stops at the step has already renamed the new backup,
// or the new save, into place.
bool backupInPlace(WriteStep step)
{
    return step > WriteStep::BackupCommit;
}
bool saveInPlace(WriteStep step)
{
    return step > WriteStep::SaveCommit;
}

bool isFolderSync(WriteStep step)
{
    return step == WriteStep::BackupSyncFolder || step == WriteStep::SaveSyncFolder;
}

// System errors a save can meet, with the number the player must see.
struct InjectedError
{
    int errnoValue;
    const char* number;
};
const InjectedError kErrors[] = {
    {EIO, "57"},    {ENOSPC, "61"}, {EDQUOT, "61"}, {EFBIG, "61"}, {EACCES, "70"},
    {EPERM, "70"},  {EROFS, "70"},  {EBUSY, "75"},  {ENOENT, "53"},
};

// The file's bytes, or nullopt when it cannot be read (missing).
std::optional<Bytes> readBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray all = file.readAll();
    return Bytes(all.begin(), all.end());
}

// A file whose bytes differ from their neighbours.
Bytes makeFile(int size)
{
    Bytes bytes(static_cast<std::size_t>(size));
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
    return bytes;
}

Bytes randomBytes(QRandomGenerator& random, int size)
{
    Bytes bytes(static_cast<std::size_t>(size));
    for (auto& b : bytes)
        b = static_cast<std::uint8_t>(random.bounded(256));
    return bytes;
}

// What a successful save leaves: the image's bytes over the start of the
// file, and the file's tail beyond them kept.
Bytes overlaid(Bytes file, const Bytes& image)
{
    if (file.size() < image.size())
        file.resize(image.size());
    std::copy(image.begin(), image.end(), file.begin());
    return file;
}

struct FaultGuard
{
    ~FaultGuard() { platform::setWriteFaultHook({}); }
};

} // namespace

class TestWriteFaults : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void stepsOfASave();
    void folderSyncFailure_data();
    void folderSyncFailure();
    void randomFailuresAcrossManySaves_data();
    void randomFailuresAcrossManySaves();
    void crashPartWayLeavesOldOrNewFileWhole_data();
    void crashPartWayLeavesOldOrNewFileWhole();

private:
    QTemporaryDir m_dir;
    QString path(const QString& name) const { return m_dir.filePath(name); }
};

void TestWriteFaults::init()
{
    QVERIFY(m_dir.isValid());
    for (const QString& name : entries(m_dir.path()))
        QVERIFY(QFile::remove(path(name)));
}

// A save takes every step once, in order: each folder is synced after its
// file was renamed into place.
void TestWriteFaults::stepsOfASave()
{
    const QString save = path("pilot.iff");
    writeBytes(save, makeFile(300));
    SaveImage image;
    ReportCatcher report;
    QVERIFY(ReadFile(image, save));
    FaultGuard guard;
    QList<WriteStep> seen;
    platform::setWriteFaultHook([&](WriteStep step) {
        seen << step;
        return 0;
    });
    QCOMPARE(SaveFile(image, save), SaveOutcome::Saved);
    QCOMPARE(seen, QList<WriteStep>(std::begin(kSteps), std::end(kSteps)));
    QVERIFY(!report.reported());
}

void TestWriteFaults::folderSyncFailure_data()
{
    QTest::addColumn<WriteStep>("step");
    QTest::addColumn<int>("errnoValue");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("says");

    QTest::newRow("after the backup") << WriteStep::BackupSyncFolder << EIO << "57"
                                      << "the save was not written";
    QTest::newRow("after the save") << WriteStep::SaveSyncFolder << EIO << "57"
                                    << "the save was written";
    QTest::newRow("after the save, disk full") << WriteStep::SaveSyncFolder << ENOSPC << "61"
                                               << "power cut";
}

// A folder that cannot be synced fails the save like any other step, and
// the report says what was and what was not done.
void TestWriteFaults::folderSyncFailure()
{
    QFETCH(WriteStep, step);
    QFETCH(int, errnoValue);
    QFETCH(QString, number);
    QFETCH(QString, says);

    const QString save = path("pilot.iff");
    const QString backup = path("pilot.BKP");
    const Bytes old = makeFile(700);
    writeBytes(save, old);
    writeBytes(backup, Bytes(30, 0x42));
    SaveImage image;
    image.load(old);
    image.setSlot(5, 255 - image.slot(5));

    FaultGuard guard;
    platform::setWriteFaultHook([&](WriteStep at) { return at == step ? errnoValue : 0; });
    ReportCatcher report;
    QCOMPARE(SaveFile(image, save), SaveOutcome::Failed);

    // The failing sync comes after its rename.
    QVERIFY(readBytes(backup) == old);
    QVERIFY(readBytes(save) == (saveInPlace(step) ? image.fileBytes() : old));
    QCOMPARE(entries(m_dir.path()), QStringList({"pilot.BKP", "pilot.iff"}));
    QCOMPARE(report.boxes, 1);
    QCOMPARE(report.module(), std::string("SaveFile"));
    QCOMPARE(QString::fromStdString(report.number()), number);
    const QString description = QString::fromStdString(report.description());
    const QString folder = QFileInfo(m_dir.path()).canonicalFilePath();
    QVERIFY2(description.startsWith(QString::fromLocal8Bit(std::strerror(errnoValue)) + ": "
                                    + folder + " ("),
             qPrintable(description));
    QVERIFY2(description.contains("could not be flushed to disk"), qPrintable(description));
    QVERIFY2(description.contains(says), qPrintable(description));
}

void TestWriteFaults::randomFailuresAcrossManySaves_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::newRow("seed 1") << 1u;
    QTest::newRow("seed 2") << 2u;
    QTest::newRow("seed 3") << 3u;
}

// Saves again and again with an edited image; most saves fail at a random
// step with a random system error. A failed save must leave the save and
// the earlier backup exactly as they were and no stray file, and the next
// save must still work.
void TestWriteFaults::randomFailuresAcrossManySaves()
{
    QFETCH(quint32, seed);
    QRandomGenerator random(seed);
    const QString save = path("pilot.iff");
    const QString backup = path("pilot.BKP");

    writeBytes(save, randomBytes(random, random.bounded(1, 2000)));
    SaveImage image;
    {
        ReportCatcher report;
        QVERIFY(ReadFile(image, save));
    }
    FaultGuard guard;
    int failures = 0;
    for (int round = 0; round < 60; ++round) {
        const QByteArray where = "round " + QByteArray::number(round);
        // Now and then the game grows the file, or the player removes the backup.
        if (Bytes now = *readBytes(save); now.size() < 1999 && random.bounded(6) == 0) {
            const Bytes tail = randomBytes(random, random.bounded(1, 2000 - int(now.size())));
            now.insert(now.end(), tail.begin(), tail.end());
            writeBytes(save, now);
        }
        if (random.bounded(8) == 0)
            QFile::remove(backup);
        const int edits = random.bounded(1, 5);
        for (int i = 0; i < edits && image.fileLength() > 0; ++i)
            image.setSlot(random.bounded(1, image.fileLength() + 1), random.bounded(256));

        const Bytes before = *readBytes(save);
        const std::optional<Bytes> backupBefore = readBytes(backup);
        const bool fail = random.bounded(4) != 0;
        const WriteStep step = kSteps[random.bounded(int(std::size(kSteps)))];
        const InjectedError error = kErrors[random.bounded(int(std::size(kErrors)))];
        platform::setWriteFaultHook([&](WriteStep at) {
            return fail && at == step ? error.errnoValue : 0;
        });

        ReportCatcher report;
        const SaveOutcome outcome = SaveFile(image, save);
        if (!fail) {
            QVERIFY2(outcome == SaveOutcome::Saved, where);
            QVERIFY2(!report.reported(), where);
            QVERIFY2(readBytes(save) == overlaid(before, image.fileBytes()), where);
            QVERIFY2(readBytes(backup) == before, where);
        } else {
            ++failures;
            QVERIFY2(outcome == SaveOutcome::Failed, where);
            QVERIFY2(readBytes(save) == (saveInPlace(step) ? overlaid(before, image.fileBytes()) : before), where);
            QVERIFY2(readBytes(backup) == (backupInPlace(step) ? std::optional<Bytes>(before) : backupBefore), where);
            QCOMPARE(report.boxes, 1);
            QCOMPARE(report.module(), std::string("SaveFile"));
            QCOMPARE(report.number(), std::string(error.number));
            const QString description = QString::fromStdString(report.description());
            const QString failing = isFolderSync(step) ? QFileInfo(m_dir.path()).canonicalFilePath()
                : backupInPlace(step)                  ? save
                                                       : backup;
            QVERIFY2(description.startsWith(QString::fromLocal8Bit(std::strerror(error.errnoValue))
                                            + ": " + failing),
                     qPrintable(description));
        }
        QStringList expected{"pilot.iff"};
        if (readBytes(backup))
            expected.prepend("pilot.BKP");
        QCOMPARE(entries(m_dir.path()), expected);
    }
    QVERIFY(failures > 20);
}

void TestWriteFaults::crashPartWayLeavesOldOrNewFileWhole_data()
{
    QTest::addColumn<int>("crashStep"); // index into kSteps; -1 right after the save
    QTest::newRow("backup temp file") << 0;
    QTest::newRow("backup write") << 1;
    QTest::newRow("backup rename") << 2;
    QTest::newRow("backup folder sync") << 3;
    QTest::newRow("save temp file") << 4;
    QTest::newRow("save write") << 5;
    QTest::newRow("save flush") << 6;
    QTest::newRow("save rename") << 7;
    QTest::newRow("save folder sync") << 8;
    QTest::newRow("after the save") << -1;
}

// A child process saves and dies part-way without any clean-up, as a
// crash or a power cut would leave it. The save file must then be whole:
// either the old one or the new one, never a mix or a shorter file; the
// backup likewise; and the next save must work.
void TestWriteFaults::crashPartWayLeavesOldOrNewFileWhole()
{
    QFETCH(int, crashStep);
    constexpr int kDied = 42;
    constexpr int kSurvived = 43;

    const QString save = path("pilot.iff");
    const QString backup = path("pilot.BKP");
    const Bytes old = makeFile(1500);
    const Bytes earlierBackup(64, 0x5a);
    writeBytes(save, old);
    writeBytes(backup, earlierBackup);

    SaveImage image;
    image.load(Bytes(old.begin(), old.begin() + 1200)); // the file grew since it was read
    for (int slot = 1; slot <= image.fileLength(); slot += 3)
        image.setSlot(slot, 255 - image.slot(slot));
    const Bytes fresh = overlaid(old, image.fileBytes());

    std::fflush(nullptr);
    const pid_t child = fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        resetErrorReport();
        setReportHooks({{}, [](int) { _exit(kSurvived); }, false});
        if (crashStep >= 0) {
            const WriteStep at = kSteps[crashStep];
            platform::setWriteFaultHook([at](WriteStep step) {
                if (step == at)
                    _exit(kDied);
                return 0;
            });
        }
        const SaveOutcome outcome = SaveFile(image, save);
        _exit(crashStep < 0 && outcome == SaveOutcome::Saved ? kDied : kSurvived);
    }
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), kDied);

    const bool saved = crashStep < 0 || saveInPlace(kSteps[crashStep]);
    const bool backupDone = saved || backupInPlace(kSteps[crashStep]);
    QVERIFY(readBytes(save) == (saved ? fresh : old));
    QVERIFY(readBytes(backup) == (backupDone ? old : earlierBackup));
    // A crash may leave its unfinished temporary file beside the save, but
    // nothing else.
    for (const QString& name : entries(m_dir.path())) {
        QVERIFY2(name == "pilot.iff" || name == "pilot.BKP" || name.startsWith("pilot.iff.")
                     || name.startsWith("pilot.BKP."),
                 qPrintable(name));
    }

    // The player starts again and saves the same edits.
    ReportCatcher report;
    QCOMPARE(SaveFile(image, save), SaveOutcome::Saved);
    QVERIFY(!report.reported());
    QVERIFY(readBytes(save) == fresh);
    QVERIFY(readBytes(backup) == (saved ? fresh : old));
}

QTEST_GUILESS_MAIN(TestWriteFaults)
#include "test_write_faults.moc"
