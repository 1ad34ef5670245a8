#pragma once

// Resource numbers shared by the window and the program's .rc file (plain
// macros: windres reads this too).
#define PILOTEDIT_IDI_APP 1
#define PILOTEDIT_IDB_BANNER 101
#define PILOTEDIT_IDB_BANNER_2X 102
