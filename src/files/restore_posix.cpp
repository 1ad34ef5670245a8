#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#if defined(__linux__)
#include <linux/fs.h>
#include <sys/syscall.h>
#endif

#include "restore_system.h"

namespace pilotedit::files {
namespace {

#if defined(__linux__) && defined(SYS_renameat2)
constexpr bool kHasRenameat2 = true;
int renameat2Call(const Path& from, const Path& to, unsigned flags)
{
    // The system call itself: older C libraries have no wrapper.
    return ::syscall(SYS_renameat2, AT_FDCWD, from.native().c_str(), AT_FDCWD,
                     to.native().c_str(), flags) == 0
        ? 0
        : errno;
}
#else
constexpr bool kHasRenameat2 = false;
int renameat2Call(const Path&, const Path&, unsigned)
{
    return ENOSYS;
}
#endif

#ifndef RENAME_NOREPLACE
#define RENAME_NOREPLACE (1 << 0)
#endif
#ifndef RENAME_EXCHANGE
#define RENAME_EXCHANGE (1 << 1)
#endif

// What a kernel or file system says when it has no such rename.
bool unsupported(int error)
{
    return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP || error == ENOTSUP;
}

} // namespace

int exchangeNames(const Path& a, const Path& b)
{
    if (!kHasRenameat2)
        return kNoExchange;
    const int error = renameat2Call(a, b, RENAME_EXCHANGE);
    return unsupported(error) ? kNoExchange : error;
}

int renameNoReplace(const Path& from, const Path& to)
{
    const int error = kHasRenameat2 ? renameat2Call(from, to, RENAME_NOREPLACE) : ENOSYS;
    if (!unsupported(error))
        return error;
    // A link cannot replace a name; where links work, it and the unlink
    // after it never leave the content without a name.
    if (::link(from.native().c_str(), to.native().c_str()) == 0)
        return ::unlink(from.native().c_str()) == 0 ? 0 : errno;
    if (errno == EEXIST)
        return EEXIST;
    // A file system without links either (FAT): look, then rename.
    struct stat info {};
    if (::lstat(to.native().c_str(), &info) == 0)
        return EEXIST;
    return std::rename(from.native().c_str(), to.native().c_str()) == 0 ? 0 : errno;
}

int syncFolderOfFile(const Path& file)
{
    const Path folder = file.folder().empty() ? Path(".") : file.folder();
    const int fd = ::open(folder.native().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    const int error = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    // Some file systems cannot sync a folder at all.
    return error == EINVAL ? 0 : error;
}

} // namespace pilotedit::files
