#pragma once

#include "files/path.h"

namespace pilotedit::files {

// Putting a save's backup back: the save and its backup swap contents, so
// a second swap undoes the first. The contents move, not the names: a
// save reached through a symbolic link keeps its link and the file it
// leads to takes the backup's content, and no step relies on the system
// swapping two names (which some file systems only pretend to do).
// Whatever fails, at any step and also in a crash or a power cut, both
// contents stay on disk: under their two names, or the save's in the
// aside copy beside it (restoreTemporaryName).

// Checks that the save (name, taken in its long form where the system has
// short ones) can swap with its backup and returns the backup's name: the
// save must be a file (53, 76, 75 for a folder), the backup's
// name must not be the save itself (321, the rule of saving) and the
// backup must be there (53).
Path backupToRestore(const Path& name);

// "<save>.restoring": the aside copy of the save's content while the two
// files trade contents. One left over from an interrupted swap is never
// overwritten: the swap is refused (58) until the player has looked at it.
Path restoreTemporaryName(const Path& save);

// Swaps the contents of the save and its backup (backupToRestore's checks
// first): the save's content aside, the backup's written over the file the
// save's name leads to (keeping its owner and permissions), the save's
// over the backup's name (a link there is replaced, never followed), then
// the aside copy removed and the folder synced. A failure raises the file
// error numbers; one after the first write puts the save's content back,
// and a description of a failure that could not be put back says which
// file holds which version.
void swapWithBackup(const Path& name);

} // namespace pilotedit::files
