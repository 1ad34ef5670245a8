#pragma once

// What the system's own file code (file_access_posix.cpp or
// file_access_win32.cpp) gives the shared part (file_access.cpp), and
// what the shared part gives it. Private to the files library.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "files/file_access.h"

namespace pilotedit::files {

constexpr std::size_t kWholeFile = std::numeric_limits<std::size_t>::max();

// The steps of one atomic write, for fault injection and the messages.
struct AtomicWriteSteps
{
    WriteStep open;
    WriteStep write;
    WriteStep flush;
    WriteStep commit;
    WriteStep syncFolder;
    bool separateFlush;
    const char* what;
    const char* syncFailure;
    // A symbolic link at the name: written through to its target (a save),
    // or replaced itself (a backup, which must never land elsewhere).
    bool followLinks = true;
    // The file whose owner and permissions the new one takes; empty: those
    // of the file it replaces, or the usual ones for a new name.
    Path permissionsFrom = {};
};

// Raises the error as a run-time error that names the file and, if given,
// what was being done.
[[noreturn]] void raiseFileError(const FileError& error, const Path& path,
                                 const std::string& context = {});

// Runs the test's fault hook for a step; an error it returns is raised.
void injectFault(WriteStep step, const Path& path, const std::string& context);

// The system's part: reads up to maxBytes (kWholeFile: all of it), and
// writes content to path through a temporary file beside it that replaces
// path only once complete.
std::vector<std::uint8_t> readBytes(const Path& path, std::size_t maxBytes);
void writeAtomically(const Path& path, const std::vector<std::uint8_t>& content,
                     const AtomicWriteSteps& steps);

// Makes a rename in the file's folder durable: without this a power cut
// can bring back the old file after the new one was reported as written.
// The step's fault first; a failure raises the file error with context.
void syncFolderOfFile(const Path& file, WriteStep step, const std::string& context);

// The name with its last part spelled as the file system keeps it (a
// short 8.3 name in its long form on Windows); unchanged where that fails.
Path longFormOf(const Path& path);

// Raises the file error, naming the file, when the save cannot be written
// in place right now: not a regular file, or not writable by this user.
// Opens without blocking, so a FIFO or a device is refused at once.
void refuseUnwritable(const Path& path, const std::string& context);

// The system's code for why a name kindOf finds Missing cannot be reached,
// when that is more than its absence (a loop of symbolic links, a folder
// on the way that may not be searched); 0 when it is simply not there.
int unreachableCode(const Path& path);

// The two writes of a save, each through a temporary file renamed into
// place: on failure before the rename the name is unchanged and no
// temporary file is left; a failing folder sync comes after it, with the
// new content in place. Once renamed, the folder is synced so the file
// survives a power cut.
// The backup: a copy of the save's content with the save's owner and
// permissions. A symbolic link at its name is replaced, never followed.
void writeBackupCopy(const Path& backup, const std::vector<std::uint8_t>& content, const Path& save);
// The save: its content with the bytes laid over its first offsets (it
// grows if shorter, and a longer file keeps its tail). Owner, group and
// permissions are kept and a symbolic link is written through to its
// target. A file that is not writable (the player marked it read-only) is
// refused even where its folder would allow the rename.
void writeSaveOverlay(const Path& save, std::vector<std::uint8_t> content,
                      const std::vector<std::uint8_t>& bytes,
                      const std::function<void()>& beforeRename = {});

// writeAtomically that runs beforeRename once the new content is complete
// and flushed in its temporary file, just before it replaces path; what
// that raises leaves path as it was.
void writeAtomicallyAfter(const Path& path, const std::vector<std::uint8_t>& content,
                          const AtomicWriteSteps& steps, const std::function<void()>& beforeRename);

// A name beside the target that nobody else uses: "<target>.XXXXXX",
// the letters drawn from the seed, which moves on.
Path temporaryName(const Path& target, unsigned& seed);

// A seed for temporaryName that differs between processes and calls.
unsigned freshSeed();

// The system's part: this process's id.
unsigned currentProcessId();

} // namespace pilotedit::files
