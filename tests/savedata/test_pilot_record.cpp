#include <QtTest>

#include <functional>

#include "error_of.h"
#include "save_fixture.h"
#include "savedata/pilot_record.h"
#include "savedata/save_image.h"

using namespace pilotedit;

namespace {
using Bytes = std::vector<std::uint8_t>;
} // namespace

class TestPilotRecord : public QObject
{
    Q_OBJECT

private slots:
    void parses_data();
    void parses();
    void refusesFilesWithoutACompleteRecord_data();
    void refusesFilesWithoutACompleteRecord();
    void decodingStopsAtTheFirstFieldBeyondTheImage();
    void decodesStaleSlotsBeyondTheFile();
    void writesKills_data();
    void writesKills();
    void killsRoundTrip();
    void writesCodeBytes_data();
    void writesCodeBytes();
};

void TestPilotRecord::parses_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("markerOffset");
    QTest::addColumn<int>("extraMarkerOffset");
    QTest::addColumn<int>("killsLow");
    QTest::addColumn<int>("killsHigh");
    QTest::addColumn<int>("mission");
    QTest::addColumn<int>("error");
    QTest::addColumn<int>("kills");

    QTest::newRow("typical") << 800 << 100 << -1 << 210 << 4 << 5 << 0 << 1234;
    QTest::newRow("marker at offset 0") << 400 << 0 << -1 << 210 << 4 << 5 << 0 << 1234;
    QTest::newRow("first marker wins") << 800 << 100 << 300 << 210 << 4 << 5 << 0 << 1234;
    QTest::newRow("field holding 124") << 800 << 100 << -1 << 210 << 4 << 124 << 0 << 1234;
    QTest::newRow("kills 10000") << 800 << 100 << -1 << 16 << 39 << 5 << 0 << 10000;
    QTest::newRow("kills 32767") << 800 << 100 << -1 << 255 << 127 << 5 << 0 << 32767;
    QTest::newRow("kills high 128") << 800 << 100 << -1 << 0 << 128 << 5 << 6 << 0;
    QTest::newRow("marker slot 1664") << 1999 << 1663 << -1 << 210 << 4 << 5 << 0 << 1234;
    QTest::newRow("marker slot 1666") << 1999 << 1665 << -1 << 210 << 4 << 5 << 9 << 0;
}

void TestPilotRecord::parses()
{
    QFETCH(int, size);
    QFETCH(int, markerOffset);
    QFETCH(int, extraMarkerOffset);
    QFETCH(int, killsLow);
    QFETCH(int, killsHigh);
    QFETCH(int, mission);
    QFETCH(int, error);
    QFETCH(int, kills);

    PilotFields fields;
    fields.killsLow = killsLow;
    fields.killsHigh = killsHigh;
    fields.mission = mission;
    fields.difficulty = 2;
    fields.model = 1;
    Bytes file = makeSave(static_cast<std::size_t>(size), markerOffset, fields);
    if (extraMarkerOffset >= 0)
        file[static_cast<std::size_t>(extraMarkerOffset)] = 124;
    SaveImage image;
    image.load(file);

    std::int16_t markerPos = 0;
    PilotValues values;
    QCOMPARE(errorOf([&] { parsePilotRecord(image, markerPos, values); }), error);
    QCOMPARE(int(markerPos), markerOffset + 1);
    if (error != 0)
        return;
    QCOMPARE(int(values.missionCode), mission);
    QCOMPARE(int(values.rankCode), fields.rank);
    QCOMPARE(int(values.accessCode), fields.access);
    QCOMPARE(int(values.kills), kills);
    QCOMPARE(int(values.difficultyCode), 2);
    QCOMPARE(int(values.pilotModel), 1);
    QCOMPARE(image.fileBytes(), file); // decoding reads only
}

void TestPilotRecord::refusesFilesWithoutACompleteRecord_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("markerOffset");
    QTest::addColumn<QString>("says");
    QTest::addColumn<int>("markerPosAfter");

    QTest::newRow("no marker") << 800 << -1 << "no pilot record" << 77;
    QTest::newRow("empty file") << 0 << -1 << "no pilot record" << 77;
    QTest::newRow("marker as last byte") << 500 << 499 << "cut short: the file ends 335 bytes before" << 500;
    QTest::newRow("one byte short") << 435 << 100 << "cut short: the file ends 1 byte before" << 101;
    // The pilot model would need slot 2000, which no file can fill.
    QTest::newRow("marker slot 1665") << 1999 << 1664 << "cut short" << 1665;
}

void TestPilotRecord::refusesFilesWithoutACompleteRecord()
{
    QFETCH(int, size);
    QFETCH(int, markerOffset);
    QFETCH(QString, says);
    QFETCH(int, markerPosAfter);

    SaveImage image;
    image.load(makeSave(static_cast<std::size_t>(size), markerOffset));
    std::int16_t markerPos = 77; // from an earlier file
    PilotValues values;
    std::string description;
    QCOMPARE(errorOf([&] { parsePilotRecord(image, markerPos, values); }, &description), 321);
    QVERIFY2(QString::fromStdString(description).contains(says), description.c_str());
    QVERIFY(QString::fromStdString(description).contains("Starlancer save"));
    QCOMPARE(int(markerPos), markerPosAfter);
}

void TestPilotRecord::decodingStopsAtTheFirstFieldBeyondTheImage()
{
    SaveImage image;
    PilotFields fields;
    fields.difficulty = 2;
    image.load(makeSave(1999, 1665, fields));
    PilotValues values;
    QCOMPARE(errorOf([&] { decodePilotRecord(image, 1666, values); }), 9);
    QCOMPARE(int(values.kills), 1234);
    QCOMPARE(int(values.difficultyCode), 2); // slot 1999, stored before the failure
    QCOMPARE(int(values.pilotModel), 0);
}

void TestPilotRecord::decodesStaleSlotsBeyondTheFile()
{
    SaveImage image;
    Bytes big(2000, 0);
    big[1999] = 1; // slot 2000
    QCOMPARE(errorOf([&] { image.load(big); }), 9);
    image.load(makeSave(1999, 1664));

    PilotValues values;
    QCOMPARE(errorOf([&] { decodePilotRecord(image, 1665, values); }), 0);
    QCOMPARE(int(values.pilotModel), 1);
}

void TestPilotRecord::writesKills_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("high");
    QTest::addColumn<int>("low");
    QTest::addColumn<int>("error");

    QTest::newRow("0") << 0 << 0 << 0 << 0;
    QTest::newRow("255") << 255 << 0 << 255 << 0;
    QTest::newRow("256") << 256 << 1 << 0 << 0;
    QTest::newRow("25000") << 25000 << 97 << 168 << 0;
    QTest::newRow("32767") << 32767 << 127 << 255 << 0;
    // The high byte is written before the low one fails.
    QTest::newRow("-1") << -1 << 0 << 0xAB << 6;
    QTest::newRow("-32768") << -32768 << 0 << 0xAB << 6;
}

void TestPilotRecord::writesKills()
{
    QFETCH(int, count);
    QFETCH(int, high);
    QFETCH(int, low);
    QFETCH(int, error);

    SaveImage image;
    PilotFields fields;
    fields.killsLow = 0xAB;
    fields.killsHigh = 0xCD;
    const Bytes file = makeSave(600, 10, fields);
    image.load(file);
    QCOMPARE(errorOf([&] { writeKills(image, 11, static_cast<std::int16_t>(count)); }), error);
    QCOMPARE(int(image.slot(11 + 46)), high);
    QCOMPARE(int(image.slot(11 + 45)), low);

    Bytes expected = file;
    expected[10 + 46] = static_cast<std::uint8_t>(high);
    expected[10 + 45] = static_cast<std::uint8_t>(low);
    QCOMPARE(image.fileBytes(), expected);
}

void TestPilotRecord::killsRoundTrip()
{
    SaveImage image;
    image.load(makeSave(500, 0));
    PilotValues values;
    for (int count = 0; count <= 32767; ++count) {
        writeKills(image, 1, static_cast<std::int16_t>(count));
        decodePilotRecord(image, 1, values);
        if (values.kills != count)
            QFAIL(qPrintable(QString("kills %1 came back as %2").arg(count).arg(values.kills)));
    }
}

void TestPilotRecord::writesCodeBytes_data()
{
    QTest::addColumn<int>("markerPos");
    QTest::addColumn<int>("distance");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("error");

    QTest::newRow("mission") << 101 << int(FieldDistance::Mission) << 28 << 0;
    QTest::newRow("rank") << 101 << int(FieldDistance::Rank) << 8 << 0;
    QTest::newRow("access") << 101 << int(FieldDistance::Access) << 3 << 0;
    QTest::newRow("difficulty") << 101 << int(FieldDistance::Difficulty) << 2 << 0;
    QTest::newRow("pilot model in slot 2000") << 1665 << int(FieldDistance::PilotModel) << 1 << 0;
    QTest::newRow("value 256") << 101 << int(FieldDistance::Rank) << 256 << 6;
    QTest::newRow("negative value") << 101 << int(FieldDistance::Rank) << -1 << 6;
    QTest::newRow("slot 2001 before value") << 1666 << int(FieldDistance::PilotModel) << 300 << 9;
    QTest::newRow("16-bit overflow") << 32767 << int(FieldDistance::Mission) << 1 << 6;
}

void TestPilotRecord::writesCodeBytes()
{
    QFETCH(int, markerPos);
    QFETCH(int, distance);
    QFETCH(int, value);
    QFETCH(int, error);

    SaveImage image;
    const Bytes file = makeSave(1999, 100);
    image.load(file);
    QCOMPARE(errorOf([&] { writeCodeByte(image, markerPos, distance, value); }), error);

    Bytes expected = file;
    const int slot = markerPos + distance;
    if (error == 0 && slot <= 1999)
        expected[static_cast<std::size_t>(slot - 1)] = static_cast<std::uint8_t>(value);
    QCOMPARE(image.fileBytes(), expected);
    if (error == 0)
        QCOMPARE(int(image.slot(slot)), value);
}

QTEST_APPLESS_MAIN(TestPilotRecord)
#include "test_pilot_record.moc"
