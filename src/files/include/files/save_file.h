#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "files/path.h"

namespace pilotedit::files {

// The save's first bytes, at most limit of them (one more than the image
// holds tells a file that is too large).
std::vector<std::uint8_t> readSave(const Path& save, std::size_t limit);

// The backup's name: the save's name less its last three characters, then
// "BKP" ("pilot.iff" -> "pilot.BKP"). Raises 5 when the save's own name
// (after its folder) is shorter than three characters.
Path backupFileName(const Path& save);

// Copies the save (name, taken in its long form where the system has
// short ones) to its backup and lays the bytes over the save's start.
// onDisk is what the caller last read from or wrote to the save: when the
// file no longer holds exactly that (the game or a second window wrote it
// meanwhile), the save is refused with 513 and nothing is written, so a
// newer version is never replaced by an older copy. Refused (321, nothing
// written) whenever the backup could be the save itself: when the two
// names differ only in letter case (one file on a case-insensitive disk)
// or reach one file on disk. A save that cannot be read or written is
// refused before the old backup is replaced; the backup takes the save's
// owner and permissions, and a link at its name is replaced, never
// written through.
void writeSaveWithBackup(const Path& name, const std::vector<std::uint8_t>& bytes,
                         const std::vector<std::uint8_t>& onDisk);

// The refusal above on its own (321), for anything else that writes the
// backup's name: a restore swaps the two.
void refuseBackupThatIsTheSave(const Path& save, const Path& backup);

// Replaces the on-disk identity test used by writeSaveWithBackup, for
// tests; an empty function restores sameFileOnDisk.
using SameFileTest = std::function<bool(const Path&, const Path&)>;
void setSameFileTest(SameFileTest test);

} // namespace pilotedit::files
