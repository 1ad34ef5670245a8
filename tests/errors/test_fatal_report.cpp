#include <QtTest>

#include <new>

#include "errors/error_trap.h"
#include "errors/fatal_report.h"
#include "errors/runtime_error.h"
#include "report_catcher.h"

using namespace pilotedit;

class TestFatalReport : public QObject
{
    Q_OBJECT

private slots:
    void composesSevenLines_data();
    void composesSevenLines();
    void showsOnceThenEnds();
    void endsEvenWhenTheBoxFails();
    void trapNamesTheModule_data();
    void trapNamesTheModule();
    void trapIsSilentWhenTheBodyCompletes();
};

void TestFatalReport::composesSevenLines_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("module");
    QTest::addColumn<QString>("expected");

    QTest::newRow("subscript") << "9" << "Subscript out of range" << "ReadFile"
                               << "An Error Has Occured\r\n\r\nError Number: 9\r\n"
                                  "Description: Subscript out of range\r\nModule: ReadFile\r\n"
                                  "\r\nThe application will now exit.";
    QTest::newRow("negative number") << "-2147483647" << "Odd" << "SaveFile"
                                     << "An Error Has Occured\r\n\r\nError Number: -2147483647\r\n"
                                        "Description: Odd\r\nModule: SaveFile\r\n"
                                        "\r\nThe application will now exit.";
    QTest::newRow("empty description") << "6" << "" << "txtKills_Change"
                                       << "An Error Has Occured\r\n\r\nError Number: 6\r\n"
                                          "Description: \r\nModule: txtKills_Change\r\n"
                                          "\r\nThe application will now exit.";
}

void TestFatalReport::composesSevenLines()
{
    QFETCH(QString, number);
    QFETCH(QString, description);
    QFETCH(QString, module);
    QFETCH(QString, expected);

    QCOMPARE(QString::fromStdString(composeReport(number.toStdString(), description.toStdString(),
                                                  module.toStdString())),
             expected);

    ReportCatcher report;
    ShowError(number.toStdString(), description.toStdString(), module.toStdString());
    QCOMPARE(QString::fromStdString(report.text), expected);
    QCOMPARE(report.exitStatus, 1);
}

void TestFatalReport::showsOnceThenEnds()
{
    ReportCatcher report;
    ShowError("53", "File not found: /tmp/a.iff", "ReadFile");
    ShowError("6", "Overflow", "ParseFile");
    QCOMPARE(report.boxes, 1);
    QCOMPARE(report.module(), std::string("ReadFile"));
    QVERIFY(errorReported());
}

void TestFatalReport::endsEvenWhenTheBoxFails()
{
    ReportCatcher report;
    int ended = -1;
    ReportHooks hooks;
    hooks.showBox = [](const std::string&) { throw std::runtime_error("no display"); };
    hooks.endProgram = [&](int status) { ended = status; };
    hooks.writeToStderr = false;
    setReportHooks(std::move(hooks));

    ShowError("57", "Device I/O error", "SaveFile");
    QCOMPARE(ended, 1);
}

void TestFatalReport::trapNamesTheModule_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("description");

    QTest::newRow("run-time error") << 0 << "380" << "Invalid property value";
    QTest::newRow("with detail") << 1 << "70" << "Permission denied: /home/p/pilot.iff";
    QTest::newRow("out of memory") << 2 << "7" << "Out of memory";
    QTest::newRow("other exception") << 3 << "51" << "Internal error: boom";
}

void TestFatalReport::trapNamesTheModule()
{
    QFETCH(int, kind);
    QFETCH(QString, number);
    QFETCH(QString, description);

    ReportCatcher report;
    bool after = false;
    const bool completed = trapErrors("cboRank_Click", [&] {
        switch (kind) {
        case 0: raiseError(ErrorNumber::InvalidPropertyValue);
        case 1: raiseError(ErrorNumber::PermissionDenied, "Permission denied: /home/p/pilot.iff");
        case 2: throw std::bad_alloc();
        default: throw std::logic_error("boom");
        }
        after = true;
    });

    QVERIFY(!completed);
    QVERIFY(!after);
    QCOMPARE(QString::fromStdString(report.number()), number);
    QCOMPARE(QString::fromStdString(report.description()), description);
    QCOMPARE(report.module(), std::string("cboRank_Click"));
}

void TestFatalReport::trapIsSilentWhenTheBodyCompletes()
{
    ReportCatcher report;
    int runs = 0;
    QVERIFY(trapErrors("Form_Load", [&] { ++runs; }));
    QCOMPARE(runs, 1);
    QVERIFY(!report.reported());
    QVERIFY(!errorReported());
}

QTEST_APPLESS_MAIN(TestFatalReport)
#include "test_fatal_report.moc"
