#include "savedata/pilot_record.h"

#include <limits>

#include "errors/runtime_error.h"
#include "savedata/save_image.h"

namespace pilotedit {

int findRecordMarker(const SaveImage& image)
{
    const int limit = image.fileLength();
    for (int i = 1; i <= limit; ++i) {
        if (image.slot(i) == kRecordMarker)
            return i;
    }
    return 0;
}

int fieldSlot(int markerPos, int distance)
{
    const int slot = markerPos + distance;
    if (slot > std::numeric_limits<std::int16_t>::max()
        || slot < std::numeric_limits<std::int16_t>::min())
        raiseError(ErrorNumber::Overflow);
    if (slot < 0 || slot > SaveImage::kLastSlot)
        raiseError(ErrorNumber::SubscriptOutOfRange);
    return slot;
}

void decodePilotRecord(const SaveImage& image, int markerPos, PilotValues& values)
{
    auto codeByte = [&](int distance) {
        return static_cast<std::int16_t>(image.slot(fieldSlot(markerPos, distance)));
    };
    values.missionCode = codeByte(FieldDistance::Mission);
    values.rankCode = codeByte(FieldDistance::Rank);
    values.accessCode = codeByte(FieldDistance::Access);

    // Both slots are checked before either byte is read.
    const int highSlot = fieldSlot(markerPos, FieldDistance::KillsHigh);
    const int lowSlot = fieldSlot(markerPos, FieldDistance::KillsLow);
    const int high = image.slot(highSlot);
    if (high > 127)
        raiseError(ErrorNumber::Overflow);
    values.kills = static_cast<std::int16_t>(high * 256 + image.slot(lowSlot));

    values.difficultyCode = codeByte(FieldDistance::Difficulty);
    values.pilotModel = codeByte(FieldDistance::PilotModel);
}

void parsePilotRecord(const SaveImage& image, std::int16_t& markerPos, PilotValues& values)
{
    const int found = findRecordMarker(image);
    if (found == 0) {
        raiseError(ErrorNumber::NotASaveFile,
                   "The file holds no pilot record (no \"|\" marker); "
                   "it is not a Starlancer save");
    }
    markerPos = static_cast<std::int16_t>(found);
    try {
        decodePilotRecord(image, markerPos, values);
    } catch (const RuntimeError& e) {
        // Same numbers, told in the player's terms.
        if (e.number() == ErrorNumber::SubscriptOutOfRange) {
            raiseError(e.number(),
                       "Subscript out of range: the pilot record would end past the "
                       "2000-byte limit (its \"|\" marker is at offset "
                       + std::to_string(markerPos - 1) + "); it is not a Starlancer save");
        }
        if (e.number() == ErrorNumber::Overflow) {
            raiseError(e.number(),
                       "Overflow: the confirmed kills cannot be read (their high byte is "
                       + std::to_string(image.slot(markerPos + FieldDistance::KillsHigh))
                       + ", at most 127 is allowed); the file is damaged or not a Starlancer save");
        }
        throw;
    }
    if (markerPos + FieldDistance::PilotModel > image.fileLength()) {
        const int missing = markerPos + FieldDistance::PilotModel - image.fileLength();
        raiseError(ErrorNumber::NotASaveFile,
                   "The pilot record is cut short: the file ends " + std::to_string(missing)
                       + (missing == 1 ? " byte" : " bytes")
                       + " before its last field; it is not a complete Starlancer save");
    }
}

void writeCodeByte(SaveImage& image, int markerPos, int distance, int value)
{
    image.setSlot(fieldSlot(markerPos, distance), value);
}

void writeKills(SaveImage& image, int markerPos, std::int16_t count)
{
    // Same results as counting off 256 at a time: a negative count keeps
    // high 0 and a negative low byte.
    const int high = count >= 0 ? count / 256 : 0;
    const int low = count >= 0 ? count % 256 : count;
    image.setSlot(fieldSlot(markerPos, FieldDistance::KillsHigh), high);
    image.setSlot(fieldSlot(markerPos, FieldDistance::KillsLow), low);
}

} // namespace pilotedit
