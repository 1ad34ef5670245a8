#include <QApplication>
#include <QLabel>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

#include "qtview/main_window.h"
#include "qtview/controls.h"
#include "file_helpers.h"
#include "report_catcher.h"
#include "save_fixture.h"

using pilotedit::MainWindow;
using pilotedit::qtview::TextBox;

namespace {
constexpr int kMarkerOffset = 100;
}

// The kills box reads numbers the way the player's desktop writes them:
// this suite runs the window under a German locale, taken from LC_ALL as
// a desktop session sets it.
class TestKillsLocale : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void killsInThePlayersLocale_data();
    void killsInThePlayersLocale();
};

void TestKillsLocale::initTestCase()
{
    QCOMPARE(QLocale::system().name(), QStringLiteral("de_DE"));
}

void TestKillsLocale::killsInThePlayersLocale_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("written"); // -1: nothing written

    QTest::newRow("group separator") << "1.000" << 1000;
    QTest::newRow("decimal comma") << "1,000" << 1;
    QTest::newRow("half down to even") << "12,5" << 12;
    QTest::newRow("half up to even") << "13,5" << 14;
    QTest::newRow("both separators") << "1.000,5" << 1000;
    QTest::newRow("point as decimal") << "12.5" << -1;
    QTest::newRow("exponent") << "1e3" << 1000;
    QTest::newRow("blanks around") << " 7 " << 7;
    QTest::newRow("above the limit") << "30.000" << 25000;
}

void TestKillsLocale::killsInThePlayersLocale()
{
    QFETCH(QString, typed);
    QFETCH(int, written);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("pilot.iff"));
    writeBytes(path, makeSave(600, kMarkerOffset));
    ReportCatcher report;
    MainWindow window;
    window.setEndProgram([](int) {});
    QVERIFY(window.openSaveFile(path));
    const std::vector<std::uint8_t> before = window.saveImage().fileBytes();

    auto* kills = window.findChild<TextBox*>(QStringLiteral("txtKills"));
    kills->selectAll();
    kills->insert(typed);

    QVERIFY2(!report.reported(), report.text.c_str());
    std::vector<std::uint8_t> expected = before;
    if (written >= 0) {
        expected[kMarkerOffset + 45] = static_cast<std::uint8_t>(written % 256);
        expected[kMarkerOffset + 46] = static_cast<std::uint8_t>(written / 256);
    }
    QVERIFY(window.saveImage().fileBytes() == expected);
    QCOMPARE(!window.findChild<QLabel*>(QStringLiteral("lblMax"))->isHidden(), written == 25000);
}

int main(int argc, char** argv)
{
    // Before anything asks Qt for the system locale.
    qputenv("LC_ALL", "de_DE.UTF-8");
    QApplication app(argc, argv);
    TestKillsLocale test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_kills_locale.moc"
