#pragma once

#include "files/path.h"

namespace pilotedit::files {

// Putting a save's backup back: the save and its backup swap contents, so
// a second swap undoes the first. Whatever fails, at any step and also in
// a crash or a power cut, both contents stay on disk: under their two
// names, or the save's under the temporary name beside it
// (restoreTemporaryName).

// Checks that the save can swap with its backup and returns the backup's
// name: the save must be a file (53, 76, 75 for a folder), the backup's
// name must not be the save itself (321, the rule of saving) and the
// backup must be there (53).
Path backupToRestore(const Path& save);

// "<save>.restoring": where the save's content waits while the backup
// takes its name, on systems or file systems that cannot swap two names
// in one step. One left over from an interrupted swap is never
// overwritten: the swap is refused (58) until the player has looked at it.
Path restoreTemporaryName(const Path& save);

// How the two names trade places: in one step where the system can
// (Linux renameat2 with RENAME_EXCHANGE), else in three renames through
// the temporary name. Renames asks for the second way even where the
// first would do, for tests.
enum class SwapMethod { Exchange, Renames };

// Swaps the save and its backup (backupToRestore's checks first) and
// syncs their folder. A failure raises the file error numbers; each
// failing step puts back what the earlier ones did, and a description of
// a failure that could not be put back names where each content is.
void swapWithBackup(const Path& save, SwapMethod method = SwapMethod::Exchange);

} // namespace pilotedit::files
