/*
 * Checks how SaveImage takes a file into its numbered byte slots. Slot i holds file byte i - 1,
 * and fileLength and fileBytes cover only the last accepted file. A load past the size limit
 * raises error 9 yet still fills the slots. slot and setSlot refuse slots and values out of range.
 */
#include <doctest/doctest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "error_of.h"
#include "save_fixture.h"
#include "savedata/save_image.h"

using namespace pilotedit;

TEST_CASE("a load takes the file by its size")
{
    struct Case
    {
        std::string name;
        int size;
        int error;
        int length;
    };
    const Case cases[] = {
        {"empty", 0, 0, 0},
        {"one byte", 1, 0, 1},
        {"largest", 1999, 0, 1999},
        // A refused file leaves no length beyond the slots.
        {"too large", 2000, 9, 0},
        {"much too large", 5000, 9, 0},
    };
    for (const Case& c : cases) {
        INFO(c.name);
        // A marker offset of -1 makes a filler-only save with no record marker.
        const auto file = makeSave(static_cast<std::size_t>(c.size), -1);
        SaveImage image;
        // The platform hands over at most the read limit.
        const std::size_t handed = std::min<std::size_t>(file.size(), SaveImage::kReadLimit);
        CHECK(errorOf([&] { image.load(file.data(), handed); }) == c.error);
        CHECK(int(image.fileLength()) == c.length);

        // Slots stop at kLastSlot, so the larger cases compare only that many leading bytes. Slot
        // 0 lies before the file and must stay 0.
        const int filled = std::min(c.size, SaveImage::kLastSlot);
        std::vector<std::uint8_t> slots;
        for (int i = 1; i <= filled; ++i)
            slots.push_back(image.slot(i));
        CHECK(slots == std::vector<std::uint8_t>(file.begin(), file.begin() + filled));
        CHECK(int(image.slot(0)) == 0);
        // Also after a refused read the file bytes lie within the slots.
        CHECK(image.fileBytes().size() == std::size_t(c.length));
        if (c.error == 0)
            CHECK(image.fileBytes() == file);
    }
}

TEST_CASE("a shorter file keeps the stale slots beyond it")
{
    SaveImage image;
    const auto longer = makeSave(900, -1);
    const std::vector<std::uint8_t> shorter(10, 0xEE);
    image.load(longer);
    // The second load rewrites slots 1 to 10 only. Slots 11 to 900 keep the first file's bytes,
    // and slot 901 was never written.
    image.load(shorter);

    CHECK(int(image.fileLength()) == 10);
    CHECK(image.fileBytes() == shorter);
    CHECK(image.slot(11) == longer[10]);
    CHECK(image.slot(900) == longer[899]);
    CHECK(int(image.slot(901)) == 0);
}

TEST_CASE("a refused file drops the earlier file's length")
{
    // The refused read has overwritten the slots the old length covered.
    SaveImage image;
    image.load(makeSave(900, -1));
    // 2000 bytes is one past 1999, the largest size the first test accepts.
    const std::vector<std::uint8_t> tooLarge(2000, 0x5A);
    CHECK(errorOf([&] { image.load(tooLarge); }) == 9);
    CHECK(int(image.fileLength()) == 0);
    CHECK(image.fileBytes().empty());
}

TEST_CASE("slots are bounded and hold bytes")
{
    SaveImage image;
    CHECK(errorOf([&] { image.slot(-1); }) == 9);
    CHECK(errorOf([&] { image.slot(2001); }) == 9);
    CHECK(errorOf([&] { image.setSlot(2001, 300); }) == 9); // the slot is checked first
    // Values are accepted only from 0 to 255, so 256 and -1 raise error 6. Slot 2000 itself is in
    // range, as the last two checks show.
    CHECK(errorOf([&] { image.setSlot(2000, 256); }) == 6);
    CHECK(errorOf([&] { image.setSlot(2000, -1); }) == 6);
    CHECK(errorOf([&] { image.setSlot(2000, 255); }) == 0);
    CHECK(int(image.slot(2000)) == 255);
}
