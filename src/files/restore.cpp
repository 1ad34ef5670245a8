#include "files/restore.h"

#include <cstdint>
#include <vector>

#include "errors/runtime_error.h"
#include "files/file_access.h"
#include "files/save_file.h"
#include "restore_system.h"
#include "system_files.h"

namespace pilotedit::files {
namespace {

using Bytes = std::vector<std::uint8_t>;

const char* const kContext = "while putting the backup back";
const char* const kSwapped = "after putting the backup back: the two files have swapped, but their "
                             "folder could not be flushed to disk";

AtomicWriteSteps saveSteps()
{
    return {WriteStep::RestoreSaveOpen, WriteStep::RestoreSaveWrite, WriteStep::RestoreSaveCommit,
            WriteStep::RestoreSaveCommit, WriteStep::RestoreSaveSyncFolder, false, kContext, kContext};
}

AtomicWriteSteps backupSteps(const Path& save)
{
    AtomicWriteSteps steps{WriteStep::RestoreBackupOpen, WriteStep::RestoreBackupWrite,
                           WriteStep::RestoreBackupCommit, WriteStep::RestoreBackupCommit,
                           WriteStep::RestoreBackupSyncFolder, false, kContext, kSwapped};
    steps.followLinks = false;
    steps.permissionsFrom = save;
    return steps;
}

// Whether the file now holds exactly these bytes; false when unreadable.
bool holds(const Path& path, const Bytes& content)
{
    try {
        return readBytes(path, kWholeFile) == content;
    } catch (const RuntimeError&) {
        return false;
    }
}

// The save's own content written back over it after a failed step; true
// once it is there again.
bool putBack(const Path& save, const Bytes& content)
{
    try {
        const WriteStep step = WriteStep::RestorePutBack;
        writeAtomically(save, content, {step, step, step, step, step, false, kContext, kContext});
    } catch (const RuntimeError&) {
        // Only what the save holds now counts: a flush that failed after
        // the rename still brought the content back.
    }
    return holds(save, content);
}

} // namespace

Path backupToRestore(const Path& name)
{
    const Path save = longFormOf(name);
    requireFile(save);
    // Before the backup is looked at: a device's name is refused as given.
    refuseUnwritable(save, kContext);
    Path backup = backupFileName(save);
    refuseBackupThatIsTheSave(save, backup);
    switch (kindOf(backup)) {
    case FileKind::Missing:
        raiseError(ErrorNumber::FileNotFound, "There is no backup to put back: "
                                                  + backup.displayText() + " does not exist");
    case FileKind::Folder:
        raiseError(ErrorNumber::PathFileAccessError, "The backup's name is a folder: "
                                                         + backup.displayText());
    case FileKind::File: break;
    }
    return backup;
}

Path restoreTemporaryName(const Path& save)
{
    return save + ".restoring";
}

void swapWithBackup(const Path& name)
{
    const Path save = longFormOf(name);
    const Path backup = backupToRestore(save);
    const Path aside = restoreTemporaryName(save);
    if (kindOf(aside) != FileKind::Missing) {
        raiseError(ErrorNumber::FileAlreadyExists,
                   "A restore that did not finish left " + aside.displayText()
                       + ", which may hold the only copy of a save; nothing was changed. Look at "
                         "it, then rename or remove it and try again");
    }
    const Bytes saved = readBytes(save, kWholeFile);
    const Bytes backedUp = readBytes(backup, kWholeFile);

    // A third copy of the save's content that outlives a crash.
    writeNewFile(aside, saved, save, WriteStep::RestoreAside, kContext);
    try {
        writeAtomically(save, backedUp, saveSteps());
        writeAtomically(backup, saved, backupSteps(save));
    } catch (const RuntimeError& failure) {
        // Unless the backup was renamed in and only its folder's flush
        // failed (the swap is done), the save's own content goes back.
        if (!holds(backup, saved) && !holds(save, saved) && !putBack(save, saved)) {
            raiseError(failure.number(),
                       failure.description() + ". Nothing is lost: " + save.displayText()
                           + " holds the backup's version, the save's own is in "
                           + aside.displayText() + " and " + backup.displayText()
                           + " is unchanged");
        }
        (void)removeFile(aside);
        throw;
    }

    if (const int code = removeFile(aside)) {
        raiseFileError(systemError(code), aside,
                       "after putting the backup back: the two files have swapped; this copy of "
                       "the old save is left over");
    }
    syncFolderOfFile(aside, WriteStep::RestoreSyncFolder, kSwapped);
}

} // namespace pilotedit::files
