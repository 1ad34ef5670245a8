#pragma once

#include <array>

namespace pilotedit {

// One row of a choice list: the text shown and the byte the save stores.
struct CodeEntry
{
    const char* text;
    int code;
};

extern const std::array<CodeEntry, 24> kMissionTable;
extern const std::array<CodeEntry, 9> kRankTable;
extern const std::array<CodeEntry, 4> kAccessTable;
extern const std::array<CodeEntry, 3> kDifficultyTable;

} // namespace pilotedit
