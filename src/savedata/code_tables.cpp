#include "savedata/code_tables.h"

namespace pilotedit {

// From mission 12 on the game's own numbering skips codes, so the number in
// the text is not the code.
const std::array<CodeEntry, 24> kMissionTable = {{
    {"01: Defend Convoy", 1},
    {"02: Escort General's Convoy", 2},
    {"03: Retrieve Data Recorder", 3},
    {"04: Defend Condor Satellite Drop", 4},
    {"05: Defend Cargo Carriers", 5},
    {"06: Escort Convoy to Ft. Baxter", 6},
    {"07: Attack Carrier Ramases", 7},
    {"08: Defend the Reliant", 8},
    {"09: Capture the Berijev", 9},
    {"10: Attack Latov Asteroid Base", 10},
    {"11: Attack the Supercarrier Czar", 11},
    {"12: Recover Fuel Cells", 14},
    {"13: Escort Bombing Run", 15},
    {"14: Destroy Warp Facility", 16},
    {"15: Defend Reliant", 18},
    {"16: Recon Patrol", 19},
    {"17: Capture Admiral Kulov", 20},
    {"18: Destroy Ion Cannon", 21},
    {"19: Prisoner Rescue", 23},
    {"20: Intercept Coalition Convoy", 24},
    {"21: Attack Coalition 2nd Fleet", 25},
    {"22: Capture Cargo Carrier", 26},
    {"23: Bomber Sneak Attack", 27},
    {"24: Attack Coalition Base", 28},
}};

const std::array<CodeEntry, 9> kRankTable = {{
    {"2nd Lieutenant", 0},
    {"1st Lieutenant", 1},
    {"Flight Lieutenant", 2},
    {"Captain", 3},
    {"Flight Captain", 4},
    {"Lt. Commander", 5},
    {"Commander", 6},
    {"Flight Commander", 7},
    {"SQDR. Commander", 8},
}};

const std::array<CodeEntry, 4> kAccessTable = {{
    {"Bronze", 0},
    {"Silver", 1},
    {"Gold", 2},
    {"Platinum", 3},
}};

const std::array<CodeEntry, 3> kDifficultyTable = {{
    {"Easy", 0},
    {"Medium", 1},
    {"Hard", 2},
}};

} // namespace pilotedit
