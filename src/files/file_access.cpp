/*
 * Shared file helpers that sit above the platform calls. They turn a FileError into a thrown
 * run-time error with path and context, and keep a settable hook that can fail any named write
 * step. They also make random temporary names and drive the backup and save writes. Those two
 * writes pass their step list to writeAtomically or writeAtomicallyAfter, which call injectFault
 * at each step.
 */
#include <algorithm>
#include <chrono>

#include "errors/runtime_error.h"
#include "system_files.h"

namespace pilotedit::files {
namespace {

WriteFaultHook& faultHook()
{
    static WriteFaultHook hook;
    return hook;
}

} // namespace

void raiseFileError(const FileError& error, const Path& path, const std::string& context)
{
    // For example, reason "Permission denied", path save.dat and context "while saving" give
    // "Permission denied: save.dat (while saving)".
    std::string description = error.reason + ": " + path.displayText();
    if (!context.empty())
        description += " (" + context + ")";
    raiseError(error.number, description);
}

void injectFault(WriteStep step, const Path& path, const std::string& context)
{
    if (!faultHook())
        return;
    // A number of 0 lets the step run normally. Any other number is raised as though the system
    // had failed at that step.
    const FileError injected = faultHook()(step);
    if (injected.number != 0)
        raiseFileError(injected, path, context);
}

void setWriteFaultHook(WriteFaultHook hook)
{
    faultHook() = std::move(hook);
}

std::vector<std::uint8_t> readFileHead(const Path& path, std::size_t maxBytes)
{
    return readBytes(path, maxBytes);
}

int notFoundErrorNumber(const Path& path)
{
    const Path folder = absolutePath(path).folder();
    // A missing file whose folder exists is 53, and one whose folder is missing too is 76. A bare
    // name is checked against the current folder.
    return kindOf(folder.empty() ? Path::fromUtf8(".") : folder) == FileKind::Folder
        ? ErrorNumber::FileNotFound
        : ErrorNumber::PathNotFound;
}

Path temporaryName(const Path& target, unsigned& seed)
{
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string suffix = ".";
    for (int i = 0; i < 6; ++i) {
        // A linear congruential step updates the caller's seed, so each call on the same seed
        // yields a new name. The high bits pick each of six letters from the 62.
        seed = seed * 1103515245u + 12345u;
        suffix += kLetters[(seed >> 16) % (sizeof kLetters - 1)];
    }
    return target + suffix;
}

unsigned freshSeed()
{
    static unsigned counter = 0;
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    // Mixing clock, process id and a call counter gives distinct seeds within one clock tick and
    // across processes.
    return static_cast<unsigned>(now) ^ (currentProcessId() << 16) ^ (++counter * 2654435761u);
}

void writeBackupCopy(const Path& backup, const std::vector<std::uint8_t>& content, const Path& save)
{
    AtomicWriteSteps steps{WriteStep::BackupOpen, WriteStep::BackupWrite, WriteStep::BackupCommit,
                           WriteStep::BackupCommit, WriteStep::BackupSyncFolder, false,
                           "while writing the backup",
                           "while writing the backup: the folder could not be flushed to disk, so "
                           "the new backup may be lost in a power cut; the save was not written"};
    steps.followLinks = false;
    steps.permissionsFrom = save;
    writeAtomically(backup, content, steps);
}

void writeSaveOverlay(const Path& save, std::vector<std::uint8_t> content,
                      const std::vector<std::uint8_t>& bytes, const std::function<void()>& beforeRename)
{
    // A longer overlay grows content so the copy fits. For example, 100 bytes of content and a
    // 120-byte overlay give 120 bytes.
    if (content.size() < bytes.size())
        content.resize(bytes.size());
    std::copy(bytes.begin(), bytes.end(), content.begin());
    writeAtomicallyAfter(save, content,
                         {WriteStep::SaveOpen, WriteStep::SaveWrite, WriteStep::SaveFlush,
                          WriteStep::SaveCommit, WriteStep::SaveSyncFolder, true, "while saving",
                          "after saving: the save was written, but its folder could not be "
                          "flushed to disk, so a power cut may still bring back the old file"},
                         beforeRename);
}

void requireFile(const Path& path)
{
    switch (kindOf(path)) {
    case FileKind::Missing: {
        // A name that cannot be examined for any reason other than being absent is reported with
        // that system error.
        if (const int code = unreachableCode(path))
            raiseFileError(systemError(code), path);
        const int number = notFoundErrorNumber(path);
        raiseError(number, standardDescription(number) + ": " + path.displayText());
    }
    case FileKind::Folder:
        raiseError(ErrorNumber::PathFileAccessError,
                   standardDescription(ErrorNumber::PathFileAccessError) + ": " + path.displayText()
                       + " is a folder");
    case FileKind::File: break;
    }
}

} // namespace pilotedit::files
