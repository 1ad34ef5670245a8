#include <QtTest>

#include "error_of.h"
#include "save_fixture.h"
#include "savedata/save_image.h"

using namespace pilotedit;

class TestSaveImage : public QObject
{
    Q_OBJECT

private slots:
    void loadsBySize_data();
    void loadsBySize();
    void shorterFileKeepsStaleSlots();
    void slotBounds();
};

void TestSaveImage::loadsBySize_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("error");
    QTest::addColumn<int>("length");

    QTest::newRow("empty") << 0 << 0 << 0;
    QTest::newRow("one byte") << 1 << 0 << 1;
    QTest::newRow("largest") << 1999 << 0 << 1999;
    // A refused file leaves no length beyond the slots.
    QTest::newRow("too large") << 2000 << 9 << 0;
    QTest::newRow("much too large") << 5000 << 9 << 0;
}

void TestSaveImage::loadsBySize()
{
    QFETCH(int, size);
    QFETCH(int, error);
    QFETCH(int, length);

    const auto file = makeSave(static_cast<std::size_t>(size), -1);
    SaveImage image;
    // The platform hands over at most the read limit.
    const std::size_t handed = std::min<std::size_t>(file.size(), SaveImage::kReadLimit);
    QCOMPARE(errorOf([&] { image.load(file.data(), handed); }), error);
    QCOMPARE(int(image.fileLength()), length);

    const int filled = std::min(size, SaveImage::kLastSlot);
    for (int i = 0; i < filled; ++i)
        QCOMPARE(image.slot(i + 1), file[static_cast<std::size_t>(i)]);
    QCOMPARE(image.slot(0), std::uint8_t(0));
    // Also after a refused read the file bytes lie within the slots.
    QCOMPARE(image.fileBytes().size(), std::size_t(length));
    if (error == 0)
        QCOMPARE(image.fileBytes(), file);
}

void TestSaveImage::shorterFileKeepsStaleSlots()
{
    SaveImage image;
    const auto longer = makeSave(900, -1);
    const std::vector<std::uint8_t> shorter(10, 0xEE);
    image.load(longer);
    image.load(shorter);

    QCOMPARE(int(image.fileLength()), 10);
    QCOMPARE(image.fileBytes(), shorter);
    QCOMPARE(image.slot(11), longer[10]);
    QCOMPARE(image.slot(900), longer[899]);
    QCOMPARE(image.slot(901), std::uint8_t(0));
}

void TestSaveImage::slotBounds()
{
    SaveImage image;
    QCOMPARE(errorOf([&] { image.slot(-1); }), 9);
    QCOMPARE(errorOf([&] { image.slot(2001); }), 9);
    QCOMPARE(errorOf([&] { image.setSlot(2001, 300); }), 9); // the slot is checked first
    QCOMPARE(errorOf([&] { image.setSlot(2000, 256); }), 6);
    QCOMPARE(errorOf([&] { image.setSlot(2000, -1); }), 6);
    QCOMPARE(errorOf([&] { image.setSlot(2000, 255); }), 0);
    QCOMPARE(image.slot(2000), std::uint8_t(255));
}

QTEST_APPLESS_MAIN(TestSaveImage)
#include "test_save_image.moc"
