#pragma once

// What the system's own file code (file_access_posix.cpp or
// file_access_win32.cpp) gives the shared part (file_access.cpp), and
// what the shared part gives it. Private to the files library.

#include <cstddef>
#include <cstdint>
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

// The name with its last part spelled as the file system keeps it: on
// Windows an 8.3 short name ("PILO~TW4.IFF") becomes the long one
// ("pilotsave.iff"). Unchanged where the system cannot tell.
Path longFormOf(const Path& path);

// Raises the file error (number and reason naming the file) when the file
// cannot be written in place right now: checked before anything is
// replaced, so a refused save leaves its backup as it was.
void refuseUnwritable(const Path& path, const std::string& context);

// A name beside the target that nobody else uses: "<target>.XXXXXX",
// the letters drawn from the seed, which moves on.
Path temporaryName(const Path& target, unsigned& seed);

// A seed for temporaryName that differs between processes and calls.
unsigned freshSeed();

// The system's part: this process's id.
unsigned currentProcessId();

} // namespace pilotedit::files
