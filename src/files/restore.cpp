#include "files/restore.h"

#include "errors/runtime_error.h"
#include "files/file_access.h"
#include "files/save_file.h"
#include "restore_system.h"
#include "system_files.h"

namespace pilotedit::files {
namespace {

const char* const kContext = "while putting the backup back";

// A failed rename as a run-time error, unless it is 0.
FileError failure(int systemCode)
{
    return systemCode == 0 ? FileError{} : systemError(systemCode);
}

// One step of the swap: the test's fault first, then the rename.
template <typename Action>
FileError step(WriteStep which, const Path& path, Action&& action)
{
    try {
        injectFault(which, path, kContext);
    } catch (const RuntimeError& injected) {
        return {injected.number(), injected.description()};
    }
    return failure(action());
}

[[noreturn]] void raiseStepError(const FileError& error, const Path& path,
                                 const std::string& context = kContext)
{
    // A fault from the hook already names its file.
    raiseError(error.number, error.reason.find(path.displayText()) == std::string::npos
                                 ? error.reason + ": " + path.displayText() + " (" + context + ")"
                                 : error.reason);
}

} // namespace

Path backupToRestore(const Path& save)
{
    switch (kindOf(save)) {
    case FileKind::Missing: {
        const int number = notFoundErrorNumber(save);
        raiseError(number, standardDescription(number) + ": " + save.displayText());
    }
    case FileKind::Folder:
        raiseError(ErrorNumber::PathFileAccessError,
                   standardDescription(ErrorNumber::PathFileAccessError) + ": "
                       + save.displayText() + " is a folder");
    case FileKind::File: break;
    }
    refuseUnwritable(save, kContext);
    Path backup = backupFileName(longFormOf(save));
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

void swapWithBackup(const Path& given, SwapMethod method)
{
    const Path backup = backupToRestore(given);
    const Path save = longFormOf(given);
    const Path aside = restoreTemporaryName(save);
    if (kindOf(aside) != FileKind::Missing) {
        raiseError(ErrorNumber::FileAlreadyExists,
                   "A restore that did not finish left " + aside.displayText()
                       + ", which may hold the only copy of a save; nothing was changed. Look at "
                         "it, then rename or remove it and try again");
    }

    if (method == SwapMethod::Exchange) {
        int code = 0;
        const FileError exchange =
            step(WriteStep::RestoreExchange, save, [&] { return code = exchangeNames(save, backup); });
        if (code != kNoExchange) {
            if (exchange.number != 0)
                raiseStepError(exchange, save);
            const FileError sync = step(WriteStep::RestoreSyncFolder, save,
                                        [&] { return syncFolderOfFile(save); });
            if (sync.number != 0)
                raiseStepError(sync, save.folder(),
                               "after putting the backup back: the two files have swapped, but "
                               "their folder could not be flushed to disk");
            return;
        }
    }

    // Three renames, each atomic; at every point each content has a name.
    const FileError aside1 =
        step(WriteStep::RestoreSaveAside, save, [&] { return renameNoReplace(save, aside); });
    if (aside1.number != 0)
        raiseStepError(aside1, save);

    const FileError in =
        step(WriteStep::RestoreBackupIn, backup, [&] { return renameNoReplace(backup, save); });
    if (in.number != 0) {
        if (renameNoReplace(aside, save) != 0) {
            raiseError(in.number, in.reason + " (" + kContext + "). Nothing is lost: the save is "
                                      + aside.displayText() + " and the backup "
                                      + backup.displayText());
        }
        raiseStepError(in, backup);
    }

    const FileError out =
        step(WriteStep::RestoreSaveOut, aside, [&] { return renameNoReplace(aside, backup); });
    if (out.number != 0) {
        // Back as it was: the backup to its name, the save to its own.
        if (renameNoReplace(save, backup) != 0 || renameNoReplace(aside, save) != 0) {
            const bool backupHome = kindOf(backup) == FileKind::File;
            raiseError(out.number,
                       out.reason + " (" + kContext + "). Nothing is lost: the save is "
                           + (kindOf(aside) == FileKind::File ? aside : save).displayText()
                           + " and the backup "
                           + (backupHome ? backup : save).displayText());
        }
        raiseStepError(out, aside);
    }

    const FileError sync =
        step(WriteStep::RestoreSyncFolder, save, [&] { return syncFolderOfFile(save); });
    if (sync.number != 0)
        raiseStepError(sync, save.folder(),
                       "after putting the backup back: the two files have swapped, but their "
                       "folder could not be flushed to disk");
}

} // namespace pilotedit::files
