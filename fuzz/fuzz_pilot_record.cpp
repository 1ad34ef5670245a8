// libFuzzer target over the save image and the pilot record codec.
//
// Input layout: byte 0 gives the number of edits (its low three bits),
// then three bytes per edit (field, value low, value high); whatever
// follows is the save file. The target opens the file the way the window
// does, and for an accepted file applies the edits through the encoders
// the handlers use and checks what must never break.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "errors/runtime_error.h"
#include "savedata/code_tables.h"
#include "savedata/pilot_record.h"
#include "savedata/save_image.h"

using namespace pilotedit;

namespace {

constexpr std::size_t kMaxSaveSize = 4096;
constexpr int kMaxKillsEntry = 25000; // the kills box limits the text to this

// Offsets of the six fields' seven bytes, as distances from the marker.
constexpr int kFieldDistances[] = {
    FieldDistance::Mission,  FieldDistance::Rank,       FieldDistance::Access,
    FieldDistance::KillsLow, FieldDistance::KillsHigh,  FieldDistance::Difficulty,
    FieldDistance::PilotModel,
};

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

void check(bool condition, const char* what)
{
    if (!condition)
        fail(what);
}

struct Edit
{
    int field; // 0 mission, 1 rank, 2 access, 3 kills, 4 difficulty, 5 model
    int value; // 0..65535
};

// What the open must do with this file, worked out straight from the bytes:
// 0 to accept it, else the run-time error number.
int expectedRefusal(const std::vector<std::uint8_t>& file)
{
    if (file.size() >= static_cast<std::size_t>(SaveImage::kReadLimit))
        return ErrorNumber::SubscriptOutOfRange;
    const auto marker = std::find(file.begin(), file.end(), std::uint8_t{124});
    if (marker == file.end())
        return ErrorNumber::NotASaveFile;
    const int markerSlot = static_cast<int>(marker - file.begin()) + 1;
    // Fields are decoded in order; the first one whose slot passes the last
    // slot stops the decode, and the kills high byte is tested on the way.
    for (int distance : {FieldDistance::Mission, FieldDistance::Rank, FieldDistance::Access,
                         FieldDistance::KillsHigh}) {
        if (markerSlot + distance > SaveImage::kLastSlot)
            return ErrorNumber::SubscriptOutOfRange;
    }
    const std::size_t highOffset = static_cast<std::size_t>(markerSlot + FieldDistance::KillsHigh - 1);
    // Beyond the file the image still holds 0 from start.
    const int high = highOffset < file.size() ? file[highOffset] : 0;
    if (high > 127)
        return ErrorNumber::Overflow;
    if (markerSlot + FieldDistance::PilotModel > SaveImage::kLastSlot)
        return ErrorNumber::SubscriptOutOfRange;
    if (markerSlot + FieldDistance::PilotModel > static_cast<int>(file.size()))
        return ErrorNumber::NotASaveFile;
    return 0;
}

// The values as they must come out of the file's bytes at markerSlot.
PilotValues valuesAt(const std::vector<std::uint8_t>& file, int markerSlot)
{
    auto byteAt = [&](int distance) {
        return static_cast<std::int16_t>(file.at(static_cast<std::size_t>(markerSlot + distance - 1)));
    };
    PilotValues v;
    v.missionCode = byteAt(FieldDistance::Mission);
    v.rankCode = byteAt(FieldDistance::Rank);
    v.accessCode = byteAt(FieldDistance::Access);
    v.kills = static_cast<std::int16_t>(byteAt(FieldDistance::KillsHigh) * 256
                                        + byteAt(FieldDistance::KillsLow));
    v.difficultyCode = byteAt(FieldDistance::Difficulty);
    v.pilotModel = byteAt(FieldDistance::PilotModel);
    return v;
}

bool sameValues(const PilotValues& a, const PilotValues& b)
{
    return a.missionCode == b.missionCode && a.rankCode == b.rankCode
        && a.accessCode == b.accessCode && a.kills == b.kills
        && a.difficultyCode == b.difficultyCode && a.pilotModel == b.pilotModel;
}

template <std::size_t N>
int codeOfRow(const std::array<CodeEntry, N>& table, int value)
{
    return table[static_cast<std::size_t>(value) % N].code;
}

// Applies one edit the way its handler does and records the value the
// record must then decode to.
void applyEdit(SaveImage& image, int markerPos, const Edit& edit, PilotValues& expected)
{
    switch (edit.field) {
    case 0:
        expected.missionCode = static_cast<std::int16_t>(codeOfRow(kMissionTable, edit.value));
        writeCodeByte(image, markerPos, FieldDistance::Mission, expected.missionCode);
        break;
    case 1:
        expected.rankCode = static_cast<std::int16_t>(codeOfRow(kRankTable, edit.value));
        writeCodeByte(image, markerPos, FieldDistance::Rank, expected.rankCode);
        break;
    case 2:
        expected.accessCode = static_cast<std::int16_t>(codeOfRow(kAccessTable, edit.value));
        writeCodeByte(image, markerPos, FieldDistance::Access, expected.accessCode);
        break;
    case 3: {
        // The box hands over a 16-bit count and limits it to 25000.
        const auto entered = static_cast<std::int16_t>(static_cast<std::uint16_t>(edit.value));
        const auto count = static_cast<std::int16_t>(std::clamp<int>(entered, 0, kMaxKillsEntry));
        writeKills(image, markerPos, count);
        expected.kills = count;
        break;
    }
    case 4:
        expected.difficultyCode = static_cast<std::int16_t>(codeOfRow(kDifficultyTable, edit.value));
        writeCodeByte(image, markerPos, FieldDistance::Difficulty, expected.difficultyCode);
        break;
    default:
        expected.pilotModel = static_cast<std::int16_t>(edit.value % 2);
        writeCodeByte(image, markerPos, FieldDistance::PilotModel, expected.pilotModel);
        break;
    }
}

// A negative count must fail with 6 once the high byte 0 is written, and
// leave the low byte alone.
void checkNegativeKills(const SaveImage& image, int markerPos, int value)
{
    const auto count = static_cast<std::int16_t>(-1 - (value % 32768));
    SaveImage copy = image;
    const std::uint8_t lowBefore = copy.slot(markerPos + FieldDistance::KillsLow);
    try {
        writeKills(copy, markerPos, count);
        fail("a negative kills count was written");
    } catch (const RuntimeError& e) {
        check(e.number() == ErrorNumber::Overflow, "a negative kills count raised a number other than 6");
    }
    check(copy.slot(markerPos + FieldDistance::KillsHigh) == 0, "a negative kills count left the high byte");
    check(copy.slot(markerPos + FieldDistance::KillsLow) == lowBefore, "a negative kills count wrote the low byte");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::size_t editCount = data[0] & 7u;
    const std::size_t headerSize = 1 + 3 * editCount;
    if (size < headerSize)
        return 0;
    std::vector<Edit> edits;
    for (std::size_t i = 0; i < editCount; ++i) {
        const std::uint8_t* e = data + 1 + 3 * i;
        edits.push_back({e[0] % 6, e[1] | (e[2] << 8)});
    }
    const std::vector<std::uint8_t> file(data + headerSize, data + size);
    if (file.size() > kMaxSaveSize)
        return 0;

    const int expectedNumber = expectedRefusal(file);

    // Open: read into a fresh image, then find and decode the record.
    SaveImage image;
    std::int16_t markerPos = 0;
    PilotValues values;
    try {
        image.load(file);
        parsePilotRecord(image, markerPos, values);
    } catch (const RuntimeError& e) {
        check(e.number() == ErrorNumber::Overflow || e.number() == ErrorNumber::SubscriptOutOfRange
                  || e.number() == ErrorNumber::NotASaveFile,
              "a refusal raised an unknown number");
        check(e.number() == expectedNumber, "the file was refused with the wrong number");
        check(!e.description().empty(), "a refusal has no description");
        return 0;
    }
    check(expectedNumber == 0, "a file that must be refused was accepted");

    const int markerSlot = static_cast<int>(std::find(file.begin(), file.end(), std::uint8_t{124})
                                            - file.begin())
        + 1;
    check(markerPos == markerSlot, "the marker is not the file's first \"|\"");
    check(image.fileLength() == static_cast<int>(file.size()), "the open changed the length");
    check(image.fileBytes() == file, "the image does not hold the file");
    check(sameValues(values, valuesAt(file, markerSlot)), "decoded values differ from the bytes");

    PilotValues expected = values;
    try {
        for (const Edit& edit : edits)
            applyEdit(image, markerPos, edit, expected);
    } catch (const RuntimeError&) {
        fail("an edit of an accepted file raised an error");
    }
    if (!edits.empty())
        checkNegativeKills(image, markerPos, edits.front().value);

    // Only the fields' bytes may differ, and exactly as the edits say.
    const std::vector<std::uint8_t> result = image.fileBytes();
    check(result.size() == file.size(), "the edits changed the length");
    std::vector<bool> isField(file.size(), false);
    for (int distance : kFieldDistances)
        isField[static_cast<std::size_t>(markerSlot + distance - 1)] = true;
    for (std::size_t i = 0; i < file.size(); ++i) {
        if (!isField[i])
            check(result[i] == file[i], "a byte outside the six fields changed");
    }
    check(sameValues(valuesAt(result, markerSlot), expected), "the fields' bytes do not hold the edits");

    // The saved bytes, opened again, give back the edited values.
    SaveImage reopened;
    std::int16_t reopenedMarker = 0;
    PilotValues reread;
    try {
        reopened.load(result);
        parsePilotRecord(reopened, reopenedMarker, reread);
    } catch (const RuntimeError&) {
        fail("an edited file is refused on opening again");
    }
    check(reopenedMarker == markerPos, "the edited file's marker moved");
    check(sameValues(reread, expected), "the edited file decodes to other values");
    return 0;
}
