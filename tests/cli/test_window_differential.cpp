// The command line and the Qt window write the same bytes for the same
// edits: each edit made once with --set and once with the player's
// gestures in the window (typing into a list and pressing Return, editing
// the kills, clicking an option, then Save File), on two copies of one save.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <string>
#include <vector>

#include "cli/run.h"
#include "qtview/controls.h"
#include "report_catcher.h"
#include "savedata/code_tables.h"
#include "window_harness.h"

using namespace pilotedit;

namespace {

struct Edit
{
    const char* name;
    std::string value; // as --set takes it
    QString typed;     // what the player types or clicks in the window
};

// Another file, and a link to it at the backup's name: the save must
// replace the link, never write through it.
const QByteArray kOther("another file");

void linkAtBackup(const QString& folder)
{
    QVERIFY(writeFile(folder + QStringLiteral("/other.iff"), kOther));
    QVERIFY(QFile::link(QStringLiteral("other.iff"), folder + QStringLiteral("/save.BKP")));
}

void checkLinkReplaced(const QString& folder)
{
    QCOMPARE(fileContent(folder + QStringLiteral("/other.iff")), kOther);
    QVERIFY(!QFileInfo(folder + QStringLiteral("/save.BKP")).isSymLink());
}

class Silent : public cli::Console
{
public:
    void out(std::string_view) override {}
    void err(std::string_view text) override { errors += text; }
    std::string errors;
};

} // namespace

class TestWindowDifferential : public QObject
{
    Q_OBJECT
private slots:
    void sameBytes_data();
    void sameBytes();
};

Q_DECLARE_METATYPE(std::vector<Edit>)

void TestWindowDifferential::sameBytes_data()
{
    QTest::addColumn<std::vector<Edit>>("edits");
    QTest::addColumn<int>("kills"); // the save's kills before
    QTest::addColumn<bool>("link"); // a link at the backup's name

    QTest::newRow("rank") << std::vector<Edit>{{"rank", "commander", "Commander"}} << 1234 << false;
    QTest::newRow("every field")
        << std::vector<Edit>{{"mission", "12", kMissionTable[11].text},
                             {"rank", "SQDR. Commander", "SQDR. Commander"},
                             {"access", "platinum", "Platinum"},
                             {"kills", "777", "777"},
                             {"difficulty", "hard", "Hard"},
                             {"model", "female", "opFemale"}}
        << 1234 << false;
    QTest::newRow("kills limited on open, then a list") << std::vector<Edit>{{"access", "gold", "Gold"}}
                                                        << 30000 << false;
    QTest::newRow("the most kills, male again")
        << std::vector<Edit>{{"kills", "25000", "25000"}, {"model", "male", "opMale"}} << 12 << false;
    // The option already chosen: no change, Save File alone.
    QTest::newRow("nothing changed") << std::vector<Edit>{{"model", "female", "opFemale"}} << 500 << false;
    QTest::newRow("a link at the backup's name") << std::vector<Edit>{{"rank", "commander", "Commander"}}
                                                 << 1234 << true;
}

void TestWindowDifferential::sameBytes()
{
    QFETCH(std::vector<Edit>, edits);
    QFETCH(int, kills);
    QFETCH(bool, link);
    PilotFields fields = killsFields(kills);
    fields.model = 1;

    // The window.
    QByteArray windowSave;
    QByteArray windowBackup;
    {
        ReportCatcher catcher;
        WindowHarness h;
        const QString path = h.openFixture(fields);
        QVERIFY(!path.isEmpty());
        QVERIFY(h.showActive());
        if (link)
            linkAtBackup(h.dir.path());
        for (const Edit& edit : edits) {
            const QString name = QString::fromLatin1(edit.name);
            if (name == QLatin1String("kills")) {
                h.editKills(edit.typed);
            } else if (name == QLatin1String("model")) {
                QTest::mouseClick(h.option(qPrintable(edit.typed)), Qt::LeftButton);
            } else {
                const QString control = QStringLiteral("cbo") + name.left(1).toUpper() + name.mid(1);
                QComboBox* list = h.list(qPrintable(control));
                QVERIFY2(list, qPrintable(control));
                list->setFocus();
                list->lineEdit()->selectAll();
                QTest::keyClicks(list, edit.typed);
                QTest::keyClick(list, Qt::Key_Return);
            }
        }
        QTest::mouseClick(h.control<QPushButton>("cmdSave"), Qt::LeftButton);
        QVERIFY(!catcher.reported());
        windowSave = fileContent(path);
        windowBackup = fileContent(h.dir.filePath(QStringLiteral("save.BKP")));
        if (link)
            checkLinkReplaced(h.dir.path());
    }

    // The command line, on a fresh copy of the same save.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("save.iff"));
    QVERIFY(writeFile(path, toBytes(makeSave(600, kFixtureMarkerOffset, fields))));
    if (link)
        linkAtBackup(dir.path());
    std::vector<files::Path> arguments;
    for (const Edit& edit : edits) {
        arguments.push_back(files::Path::fromUtf8("--set"));
        arguments.push_back(files::Path::fromUtf8(std::string(edit.name) + "=" + edit.value));
    }
    arguments.push_back(files::Path::fromUtf8(path.toStdString()));
    Silent console;
    QCOMPARE(cli::runWithoutWindow(cli::parseCommandLine(arguments), console), 0);
    QCOMPARE(QString::fromStdString(console.errors), QString());

    QCOMPARE(fileContent(path), windowSave);
    QCOMPARE(fileContent(dir.filePath(QStringLiteral("save.BKP"))), windowBackup);
    QVERIFY(!windowBackup.isEmpty());
    if (link)
        checkLinkReplaced(dir.path());
}

QTEST_MAIN(TestWindowDifferential)
#include "test_window_differential.moc"
