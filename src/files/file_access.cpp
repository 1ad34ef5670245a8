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

int notFoundErrorNumber(const Path& path)
{
    const Path folder = absolutePath(path).folder();
    return kindOf(folder.empty() ? Path::fromUtf8(".") : folder) == FileKind::Folder
        ? ErrorNumber::FileNotFound
        : ErrorNumber::PathNotFound;
}

Path temporaryName(const Path& target, unsigned& seed)
{
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string suffix = ".";
    for (int i = 0; i < 6; ++i) {
        seed = seed * 1103515245u + 12345u;
        suffix += kLetters[(seed >> 16) % (sizeof kLetters - 1)];
    }
    return target + suffix;
}

unsigned freshSeed()
{
    static unsigned counter = 0;
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    return static_cast<unsigned>(now) ^ (currentProcessId() << 16) ^ (++counter * 2654435761u);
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
