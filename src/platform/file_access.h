#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace pilotedit::platform {

// Reads at most maxBytes from the start of a file. File failures raise the
// classic file error numbers (53, 76, 70, 75, 57) with a description that
// names the file and the system's reason.
std::vector<std::uint8_t> readFileHead(const QString& path, std::size_t maxBytes);

// Copies a file to destination through a temporary file renamed into
// place, so a failed copy leaves an earlier file of that name intact. Once
// renamed, the folder is synced so the copy survives a power cut.
void copyFileReplacing(const QString& source, const QString& destination);

// Replaces a file atomically with its current content, the given bytes
// laid over its first offsets (the file grows if it is shorter, and a
// longer file keeps its tail). Permissions are kept and a symbolic link is
// written through to its target. Once renamed, the folder is synced so the
// new content survives a power cut. On failure before the rename the file
// is unchanged and no temporary file is left; a failing folder sync comes
// after it, with the new content in place.
void overlayFileStart(const QString& path, const std::vector<std::uint8_t>& bytes);

// The steps of the two writers above, for fault injection in tests.
enum class WriteStep {
    BackupOpen,
    BackupWrite,
    BackupCommit,
    BackupSyncFolder,
    SaveOpen,
    SaveWrite,
    SaveFlush,
    SaveCommit,
    SaveSyncFolder,
};

// Called before each step; a non-zero errno value makes the step fail as
// if the system had returned that error. Tests may also end the process
// here to model a crash part-way through. An empty function injects nothing.
using WriteFaultHook = std::function<int(WriteStep)>;
void setWriteFaultHook(WriteFaultHook hook);

// Maps a system errno value to our run-time error number.
int errorNumberForErrno(int errnoValue);

// The number for a name that does not exist: "file not found" (53) when
// its folder exists, "path not found" (76) when a folder on the way is
// missing.
int notFoundErrorNumber(const QString& path);

} // namespace pilotedit::platform
