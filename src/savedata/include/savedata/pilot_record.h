#pragma once

#include <cstdint>

namespace pilotedit {

class SaveImage;

// The record marker: the first "|" of the save anchors the pilot record.
constexpr int kRecordMarker = 124;

// Distances of the record's fields from the marker byte.
namespace FieldDistance {
constexpr int Mission = 1;
constexpr int Rank = 37;
constexpr int Access = 41;
constexpr int KillsLow = 45;
constexpr int KillsHigh = 46;
constexpr int Difficulty = 333;
constexpr int PilotModel = 335;
} // namespace FieldDistance

// The decoded values, each a 16-bit signed integer like the save's own.
struct PilotValues
{
    std::int16_t missionCode = 0;
    std::int16_t rankCode = 0;
    std::int16_t accessCode = 0;
    std::int16_t kills = 0;
    std::int16_t difficultyCode = 0;
    std::int16_t pilotModel = 0;
};

// Slot of the first marker in slots 1..fileLength, or 0 when there is none.
int findRecordMarker(const SaveImage& image);

// The slot of a field: markerPos + distance in 16-bit arithmetic (6 on
// overflow), checked against the image's bounds (9).
int fieldSlot(int markerPos, int distance);

// Decodes the record at markerPos in the fixed order mission, rank, access
// level, kills, difficulty, pilot model. Each value is stored in `values`
// as soon as it is decoded, so a failure part-way leaves the earlier ones.
// Raises 9 for a field beyond the image and 6 for a kills high byte of 128
// or more.
void decodePilotRecord(const SaveImage& image, int markerPos, PilotValues& values);

// Finds the marker and decodes the record of a freshly read file. Refuses
// (321) a file without a marker and, after decoding, a record that runs
// past the end of the file. markerPos is set only when a marker is found.
void parsePilotRecord(const SaveImage& image, std::int16_t& markerPos, PilotValues& values);

// Writes a code byte (mission, rank, access level, difficulty or pilot
// model) at markerPos + distance: 9 for a slot beyond the image, 6 for a
// value outside 0..255.
void writeCodeByte(SaveImage& image, int markerPos, int distance, int value);

// Writes a kills count as its high byte (+46) and then its low byte (+45).
// A negative count writes the high byte 0 and then fails with 6.
void writeKills(SaveImage& image, int markerPos, std::int16_t count);

} // namespace pilotedit
