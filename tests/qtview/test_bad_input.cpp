// Long or strange text pasted or inserted into the real kills box: it must
// stay quick and write the right bytes. Bad saves are tested on the form
// (tests/form/test_pilot_form.cpp).
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTest>

#include "qtview/controls.h"
#include "report_catcher.h"
#include "window_harness.h"

class TestBadInput : public QObject
{
    Q_OBJECT

private slots:
    void longKillsText_data();
    void longKillsText();
};

void TestBadInput::longKillsText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("paste"); // pasted from the clipboard, else inserted in one go
    QTest::addColumn<int>("kills"); // what the image then holds; -1: unchanged

    QString junk;
    QRandomGenerator random(4);
    for (int i = 0; i < 50000; ++i)
        junk += QChar(char16_t(random.bounded(1, 0x250))); // controls, ASCII, Latin
    const QString digits(100000, QLatin1Char('9'));

    QTest::newRow("100 000 digits inserted") << digits << false << 25000;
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

// A number is limited to 0..25000, anything else leaves the image alone,
// and no other byte and no file changes.
void TestBadInput::longKillsText()
{
    QFETCH(QString, text);
    QFETCH(bool, paste);
    QFETCH(int, kills);

    ReportCatcher report;
    WindowHarness h;
    const QString path = h.openFixture();
    QVERIFY(!path.isEmpty());
    const QByteArray original = fileContent(path);
    QByteArray expected = h.imageBytes();
    if (kills >= 0) {
        expected[kFixtureMarkerOffset + 45] = char(kills % 256);
        expected[kFixtureMarkerOffset + 46] = char(kills / 256);
    }

    QElapsedTimer timer;
    timer.start();
    if (paste) {
        QApplication::clipboard()->setText(text);
        h.kills()->selectAll();
        h.kills()->paste();
    } else {
        h.editKills(text);
    }
    QVERIFY2(timer.elapsed() < 10000, "the kills box took too long");

    QVERIFY2(!report.reported(), report.text.c_str());
    QCOMPARE(h.imageBytes(), expected);
    QCOMPARE(h.maxShown(), kills == 25000);
    QCOMPARE(h.kills()->text(), QString::fromStdString(h.window->form().txtKills.Text()));
    QCOMPARE(fileContent(path), original);
}

QTEST_MAIN(TestBadInput)
#include "test_bad_input.moc"
