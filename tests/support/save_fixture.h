#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Small synthetic saves for tests: a filler pattern without any "|" byte,
// one record marker and the pilot's six fields at their distances.
struct PilotFields
{
    int mission = 5;
    int rank = 3;
    int access = 1;
    int killsLow = 210; // 1234 kills
    int killsHigh = 4;
    int difficulty = 1;
    int model = 0;
};

inline std::uint8_t fillerByte(std::size_t offset)
{
    const auto value = static_cast<std::uint8_t>((offset * 37 + 11) & 0xff);
    return value == 124 ? 123 : value;
}

// Where the fixtures put the marker unless a test asks otherwise: the
// marker lives in slot kFixtureMarkerOffset + 1 of an image.
constexpr int kFixtureMarkerOffset = 100;

// A save of `size` bytes with the marker at file offset `markerOffset`
// (none when negative). Fields that fall beyond the end are left out.
inline std::vector<std::uint8_t> makeSave(std::size_t size, int markerOffset = kFixtureMarkerOffset,
                                          const PilotFields& fields = {})
{
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = fillerByte(i);
    if (markerOffset < 0)
        return bytes;
    auto put = [&](int distance, int value) {
        const auto at = static_cast<std::size_t>(markerOffset) + static_cast<std::size_t>(distance);
        if (at < size)
            bytes[at] = static_cast<std::uint8_t>(value);
    };
    put(0, 124);
    put(1, fields.mission);
    put(37, fields.rank);
    put(41, fields.access);
    put(45, fields.killsLow);
    put(46, fields.killsHigh);
    put(333, fields.difficulty);
    put(335, fields.model);
    return bytes;
}

// Fields whose kills count is `kills`, split into its two bytes.
inline PilotFields killsFields(int kills, PilotFields fields = {})
{
    fields.killsHigh = kills / 256;
    fields.killsLow = kills % 256;
    return fields;
}
