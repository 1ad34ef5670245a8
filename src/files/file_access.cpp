#include <algorithm>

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
    std::string description = error.reason + ": " + path.displayText();
    if (!context.empty())
        description += " (" + context + ")";
    raiseError(error.number, description);
}

void injectFault(WriteStep step, const Path& path, const std::string& context)
{
    if (!faultHook())
        return;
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

void copyFileReplacing(const Path& source, const Path& destination)
{
    const std::vector<std::uint8_t> content = readBytes(source, kWholeFile);
    writeAtomically(destination, content,
                    {WriteStep::BackupOpen, WriteStep::BackupWrite, WriteStep::BackupCommit,
                     WriteStep::BackupCommit, WriteStep::BackupSyncFolder, false,
                     "while writing the backup",
                     "while writing the backup: the folder could not be flushed to disk, so "
                     "the new backup may be lost in a power cut; the save was not written"});
}

void overlayFileStart(const Path& path, const std::vector<std::uint8_t>& bytes)
{
    std::vector<std::uint8_t> content = readBytes(path, kWholeFile);
    if (content.size() < bytes.size())
        content.resize(bytes.size());
    std::copy(bytes.begin(), bytes.end(), content.begin());
    writeAtomically(path, content,
                    {WriteStep::SaveOpen, WriteStep::SaveWrite, WriteStep::SaveFlush,
                     WriteStep::SaveCommit, WriteStep::SaveSyncFolder, true, "while saving",
                     "after saving: the save was written, but its folder could not be flushed "
                     "to disk, so a power cut may still bring back the old file"});
}

} // namespace pilotedit::files
