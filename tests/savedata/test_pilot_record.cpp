/*
 * Checks how a save file's pilot record is found, decoded and edited through a SaveImage. Each
 * case builds a file with makeSave and loads it into an image. It then calls parsePilotRecord,
 * decodePilotRecord, writeKills or writeCodeByte and compares the error code errorOf reports, the
 * fields read, and the image's slots and file bytes. Slots count from 1, so slot s holds file byte
 * s-1, and each field sits a fixed distance after the marker slot. The image has a slot 2000 that
 * a 1999-byte file cannot fill, and several edge cases depend on it.
 */
#include <doctest/doctest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "error_of.h"
#include "save_fixture.h"
#include "savedata/pilot_record.h"
#include "savedata/save_image.h"

using namespace pilotedit;

namespace {
using Bytes = std::vector<std::uint8_t>;
} // namespace

TEST_CASE("a file's record is found and decoded")
{
    struct Case
    {
        std::string name;
        int size;
        int markerOffset;
        int extraMarkerOffset; // a second "|" after the first, or -1
        int killsLow;
        int killsHigh;
        int mission;
        // Expected error code, with 0 meaning success.
        int error;
        int kills;
    };
    // Kills decode as low + 256 × high: 16 + 39 × 256 = 10000 and 255 + 127 × 256 = 32767, while a
    // high byte of 128 gives error 6. The record needs 335 slots after the marker, so in a
    // 1999-byte file marker slot 1664 is the last that fits (1664 + 335 = 1999). At marker slot
    // 1666 the furthest field would be slot 2001, beyond the image, and error 9 results.
    const Case cases[] = {
        {"typical", 800, kFixtureMarkerOffset, -1, 210, 4, 5, 0, 1234},
        {"marker at offset 0", 400, 0, -1, 210, 4, 5, 0, 1234},
        {"first marker wins", 800, kFixtureMarkerOffset, 300, 210, 4, 5, 0, 1234},
        {"field holding 124", 800, kFixtureMarkerOffset, -1, 210, 4, 124, 0, 1234},
        {"kills 10000", 800, kFixtureMarkerOffset, -1, 16, 39, 5, 0, 10000},
        {"kills 32767", 800, kFixtureMarkerOffset, -1, 255, 127, 5, 0, 32767},
        {"kills high 128", 800, kFixtureMarkerOffset, -1, 0, 128, 5, 6, 0},
        {"marker slot 1664", 1999, 1663, -1, 210, 4, 5, 0, 1234},
        {"marker slot 1666", 1999, 1665, -1, 210, 4, 5, 9, 0},
    };
    for (const Case& c : cases) {
        INFO(c.name);
        PilotFields fields;
        fields.killsLow = c.killsLow;
        fields.killsHigh = c.killsHigh;
        fields.mission = c.mission;
        fields.difficulty = 2;
        fields.model = 1;
        Bytes file = makeSave(static_cast<std::size_t>(c.size), c.markerOffset, fields);
        // A 124 after the real marker must not move it, because the search stops at the first one.
        if (c.extraMarkerOffset >= 0)
            file[static_cast<std::size_t>(c.extraMarkerOffset)] = 124;
        SaveImage image;
        image.load(file);

        std::int16_t markerPos = 0;
        PilotValues values;
        CHECK(errorOf([&] { parsePilotRecord(image, markerPos, values); }) == c.error);
        // markerPos ends as the marker's 1-based slot, even when decoding then fails.
        CHECK(int(markerPos) == c.markerOffset + 1);
        if (c.error != 0)
            continue;
        CHECK(int(values.missionCode) == c.mission);
        CHECK(int(values.rankCode) == fields.rank);
        CHECK(int(values.accessCode) == fields.access);
        CHECK(int(values.kills) == c.kills);
        CHECK(int(values.difficultyCode) == 2);
        CHECK(int(values.pilotModel) == 1);
        CHECK(image.fileBytes() == file); // decoding reads only
    }
}

TEST_CASE("a file without a complete record is refused")
{
    struct Case
    {
        std::string name;
        int size;
        int markerOffset;
        std::string says;
        int markerPosAfter;
        int staleMarkerOffset = -1; // a "|" an earlier, longer file left in the image
    };
    // A marker in slot 500 of a 500-byte file would need the file to reach slot 835, so it ends
    // 335 bytes short.
    const Case cases[] = {
        {"no marker", 800, -1, "no pilot record", 77},
        {"empty file", 0, -1, "no pilot record", 77},
        {"marker as last byte", 500, 499, "cut short: the file ends 335 bytes before", 500},
        {"one byte short", kFixtureMarkerOffset + 335, kFixtureMarkerOffset,
         "cut short: the file ends 1 byte before", kFixtureMarkerOffset + 1},
        // The pilot model would need slot 2000, which no file can fill.
        {"marker slot 1665", 1999, 1664, "cut short", 1665},
        // The search ends with the file.
        {"marker beyond the file", 300, -1, "no pilot record", 77, 500},
    };
    for (const Case& c : cases) {
        INFO(c.name);
        SaveImage image;
        // Loading the longer file first leaves its marker in the image past the end of the shorter
        // file.
        if (c.staleMarkerOffset >= 0)
            image.load(makeSave(800, c.staleMarkerOffset));
        image.load(makeSave(static_cast<std::size_t>(c.size), c.markerOffset));
        std::int16_t markerPos = 77; // from an earlier file
        PilotValues values;
        std::string description;
        CHECK(errorOf([&] { parsePilotRecord(image, markerPos, values); }, &description) == 321);
        INFO("description: ", description);
        CHECK(description.find(c.says) != std::string::npos);
        CHECK(description.find("Starlancer save") != std::string::npos);
        // With no marker found, markerPos keeps its earlier value 77; when the record is cut
        // short, it holds the marker slot.
        CHECK(int(markerPos) == c.markerPosAfter);
    }
}

TEST_CASE("decoding stops at the first field beyond the image")
{
    SaveImage image;
    PilotFields fields;
    fields.difficulty = 2;
    image.load(makeSave(1999, 1665, fields));
    PilotValues values;
    // From marker slot 1666 the difficulty is slot 1999 and the pilot model slot 2001, which fails
    // with error 9.
    CHECK(errorOf([&] { decodePilotRecord(image, 1666, values); }) == 9);
    CHECK(int(values.kills) == 1234);
    CHECK(int(values.difficultyCode) == 2); // slot 1999, stored before the failure
    CHECK(int(values.pilotModel) == 0);
}

TEST_CASE("decoding reads stale slots beyond the file")
{
    SaveImage image;
    Bytes big(2000, 0);
    big[1999] = 1; // slot 2000
    // The 2000-byte file is refused with error 9, yet the check below relies on its last byte
    // still landing in slot 2000.
    CHECK(errorOf([&] { image.load(big); }) == 9);
    image.load(makeSave(1999, 1664));

    PilotValues values;
    // With the marker in slot 1665 the pilot model is read from slot 2000, which the 1999-byte
    // file does not cover, so the stale 1 comes back.
    CHECK(errorOf([&] { decodePilotRecord(image, 1665, values); }) == 0);
    CHECK(int(values.pilotModel) == 1);
}

TEST_CASE("kills are written high byte first")
{
    struct Case
    {
        int count;
        int high;
        int low;
        int error;
    };
    // Kills go to the marker slot plus 46 for the high byte and plus 45 for the low byte, so 25000
    // = 97 × 256 + 168 becomes 97 and 168. Negative counts write a high byte of 0 and then fail,
    // so the low byte stays 0xAB.
    const Case cases[] = {
        {0, 0, 0, 0},
        {255, 0, 255, 0},
        {256, 1, 0, 0},
        {25000, 97, 168, 0},
        {32767, 127, 255, 0},
        // The high byte is written before the low one fails.
        {-1, 0, 0xAB, 6},
        {-32768, 0, 0xAB, 6},
    };
    for (const Case& c : cases) {
        CAPTURE(c.count);
        SaveImage image;
        PilotFields fields;
        fields.killsLow = 0xAB;
        fields.killsHigh = 0xCD;
        const Bytes file = makeSave(600, 10, fields);
        image.load(file);
        CHECK(errorOf([&] { writeKills(image, 11, static_cast<std::int16_t>(c.count)); }) == c.error);
        CHECK(int(image.slot(11 + 46)) == c.high);
        CHECK(int(image.slot(11 + 45)) == c.low);

        // Marker slot 11 is file index 10, so the fields land at file index 10 + distance.
        Bytes expected = file;
        expected[10 + 46] = static_cast<std::uint8_t>(c.high);
        expected[10 + 45] = static_cast<std::uint8_t>(c.low);
        CHECK(image.fileBytes() == expected);
    }
}

TEST_CASE("every kills count decodes to itself")
{
    SaveImage image;
    image.load(makeSave(500, 0));
    PilotValues values;
    // Round trip over every non-negative 16-bit count; FAIL ends the test at the first mismatch.
    for (int count = 0; count <= 32767; ++count) {
        writeKills(image, 1, static_cast<std::int16_t>(count));
        decodePilotRecord(image, 1, values);
        if (values.kills != count)
            FAIL("kills " << count << " came back as " << values.kills);
    }
}

TEST_CASE("code bytes are written in place")
{
    constexpr int kMarkerSlot = kFixtureMarkerOffset + 1;
    struct Case
    {
        std::string name;
        int markerPos;
        int distance;
        int value;
        int error;
    };
    // In the slot 2001 case the value 300 would also be refused, but error 9 shows that the slot
    // is checked before the value. Value 256 and -1 fall outside a byte and give error 6.
    const Case cases[] = {
        {"mission", kMarkerSlot, FieldDistance::Mission, 28, 0},
        {"rank", kMarkerSlot, FieldDistance::Rank, 8, 0},
        {"access", kMarkerSlot, FieldDistance::Access, 3, 0},
        {"difficulty", kMarkerSlot, FieldDistance::Difficulty, 2, 0},
        {"pilot model in slot 2000", 1665, FieldDistance::PilotModel, 1, 0},
        {"value 256", kMarkerSlot, FieldDistance::Rank, 256, 6},
        {"negative value", kMarkerSlot, FieldDistance::Rank, -1, 6},
        {"slot 2001 before value", 1666, FieldDistance::PilotModel, 300, 9},
        {"16-bit overflow", 32767, FieldDistance::Mission, 1, 6},
    };
    for (const Case& c : cases) {
        INFO(c.name);
        SaveImage image;
        const Bytes file = makeSave(1999, kFixtureMarkerOffset);
        image.load(file);
        CHECK(errorOf([&] { writeCodeByte(image, c.markerPos, c.distance, c.value); }) == c.error);

        Bytes expected = file;
        const int slot = c.markerPos + c.distance;
        // Slot 2000 lies past the 1999-byte file, so a write there changes the image but no file
        // byte.
        if (c.error == 0 && slot <= 1999)
            expected[static_cast<std::size_t>(slot - 1)] = static_cast<std::uint8_t>(c.value);
        CHECK(image.fileBytes() == expected);
        if (c.error == 0)
            CHECK(int(image.slot(slot)) == c.value);
    }
}
