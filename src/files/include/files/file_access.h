#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "files/path.h"

namespace pilotedit::files {

// A file failure in the program's own terms, the same on every system:
// the run-time error number (53 file not found, 76 path not found, 70
// permission denied, 75 path/file access error, 57 device I/O error, 61
// disk full) and the system's own reason text. Number 0: no failure.
struct FileError
{
    int number = 0;
    std::string reason;
};

// The portable error for a system error code (errno here; GetLastError()
// on Windows), with the system's text for it. A folder named where a file
// belongs fails with EISDIR, on Windows ERROR_DIRECTORY_NOT_SUPPORTED (336):
// Windows itself says "access denied" there.
FileError systemError(int systemCode);

// Reads at most maxBytes from the start of a file. Only a regular file is
// read: a FIFO, socket or device is refused at once (75). Failures raise
// the file error numbers with a description that names the file and the
// system's reason.
std::vector<std::uint8_t> readFileHead(const Path& path, std::size_t maxBytes);

// The steps of a save (files/save_file.h) and of a restore (files/restore.h),
// for fault injection in tests.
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
    // Putting the backup back (files/restore.h): the save's content aside,
    // the backup's content written over the save, the save's over the
    // backup, then the folder's sync once the aside copy is gone.
    RestoreAside,
    RestoreSaveOpen,
    RestoreSaveWrite,
    RestoreSaveCommit,
    RestoreSaveSyncFolder,
    RestoreBackupOpen,
    RestoreBackupWrite,
    RestoreBackupCommit,
    RestoreBackupSyncFolder,
    RestoreSyncFolder,
    // After a failed step: the save's own content written back over it.
    RestorePutBack,
};

// Called before each step; an error with a non-zero number makes the step
// fail as if the system had returned it. Tests may also end the process
// here to model a crash part-way through. An empty function injects
// nothing.
using WriteFaultHook = std::function<FileError(WriteStep)>;
void setWriteFaultHook(WriteFaultHook hook);

// What a name is on disk.
enum class FileKind { Missing, Folder, File };
FileKind kindOf(const Path& path);

// Raises the report for a name that is no file to open: missing (53, or
// 76 when a folder on the way is), a loop of symbolic links (76, in the
// system's words) or a folder (75).
void requireFile(const Path& path);

// The name made absolute against the current folder (not resolved).
Path absolutePath(const Path& path);

// The number for a name that does not exist: "file not found" (53) when
// its folder exists, "path not found" (76) when a folder on the way is
// missing.
int notFoundErrorNumber(const Path& path);

// True when both names reach the same file on disk, by the system's
// identity of a file (device and inode here; volume serial and file index
// on Windows). False when either does not exist.
bool sameFileOnDisk(const Path& a, const Path& b);

} // namespace pilotedit::files
