#include "files/file_access.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include "errors/runtime_error.h"
#include "restore_system.h"
#include "system_files.h"

namespace pilotedit::files {
namespace {

int errorNumberForErrno(int errnoValue)
{
    switch (errnoValue) {
    case ENOENT: return ErrorNumber::FileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return ErrorNumber::PathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY: return ErrorNumber::PermissionDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return ErrorNumber::DiskFull;
    case EIO: return ErrorNumber::DeviceIoError;
    default: return ErrorNumber::PathFileAccessError;
    }
}

// strerror_r comes in two shapes (GNU returns the text, XSI fills the
// buffer); these overloads take either.
[[maybe_unused]] std::string reasonFrom(const char* text, const char*, int)
{
    return text;
}
[[maybe_unused]] std::string reasonFrom(int result, const char* buffer, int code)
{
    return result == 0 ? std::string(buffer) : "Unknown error " + std::to_string(code);
}

std::string reasonText(int code)
{
    char buffer[256] = {};
    return reasonFrom(strerror_r(code, buffer, sizeof buffer), buffer, code);
}

// A system failure on a name: a missing name is 53 or 76 by whether its
// folder is there, which only the name can tell.
FileError errorFor(int errnoValue, const Path& path)
{
    FileError error = systemError(errnoValue);
    if (errnoValue == ENOENT)
        error.number = notFoundErrorNumber(path);
    return error;
}

[[noreturn]] void raiseErrno(int errnoValue, const Path& path, const std::string& context = {})
{
    raiseFileError(errorFor(errnoValue, path), path, context);
}

// Closes a descriptor on every way out of a scope.
class FileDescriptor
{
public:
    explicit FileDescriptor(int fd = -1)
        : m_fd(fd)
    {
    }
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return m_fd; }

private:
    int m_fd;
};

// What a name that is neither a file nor a folder is, for the report.
const char* specialKind(mode_t mode)
{
    if (S_ISFIFO(mode))
        return "a named pipe";
    if (S_ISSOCK(mode))
        return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    return "not a file";
}

// Opens a regular file for reading. Without blocking, so a FIFO with no
// writer or a device that waits is refused at once rather than hanging.
int openRegularFile(const Path& path, const std::string& context)
{
    const int fd = ::open(path.native().c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        raiseErrno(errno, path, context);
    struct stat info {};
    const int failure = ::fstat(fd, &info) != 0 ? errno : S_ISDIR(info.st_mode) ? EISDIR : 0;
    if (failure != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        if (failure != 0)
            raiseErrno(failure, path, context);
        raiseFileError({ErrorNumber::PathFileAccessError,
                        std::string("Not a regular file but ") + specialKind(info.st_mode)},
                       path, context);
    }
    // A regular file: reads may block again, as some network file systems
    // otherwise answer EAGAIN.
    if (const int flags = ::fcntl(fd, F_GETFL); flags >= 0)
        (void)::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

} // namespace

// Reads up to maxBytes (kWholeFile: all of it).
std::vector<std::uint8_t> readBytes(const Path& path, std::size_t maxBytes)
{
    const FileDescriptor fd(openRegularFile(path, {}));

    std::vector<std::uint8_t> data;
    std::uint8_t buffer[65536];
    for (;;) {
        const std::size_t want = std::min(sizeof buffer, maxBytes - data.size());
        if (want == 0)
            break;
        const ssize_t got = ::read(fd.get(), buffer, want);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            raiseErrno(errno, path);
        }
        if (got == 0)
            break;
        data.insert(data.end(), buffer, buffer + got);
    }
    return data;
}

namespace {

bool isLink(const Path& path)
{
    struct stat info {};
    return ::lstat(path.native().c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

// Where a write to the name lands: a symbolic link is written through to
// its target, even a target that does not exist yet, so the player's link
// stays a link. A chain that does not end is left to the name itself.
Path writeTarget(const Path& path)
{
    Path current = path;
    for (int depth = 0; depth < 128; ++depth) {
        if (!isLink(current))
            return current;
        std::string target(PATH_MAX, '\0');
        const ssize_t length = ::readlink(current.native().c_str(), target.data(), target.size());
        if (length < 0 || static_cast<std::size_t>(length) >= target.size())
            return path;
        target.resize(static_cast<std::size_t>(length));
        if (target.front() != '/') {
            const Path folder = current.folder();
            if (!folder.empty())
                target.insert(0, folder.native() == "/" ? folder.native() : folder.native() + "/");
        }
        current = Path(std::move(target));
    }
    return path;
}

// The folder the file really sits in, for the sync after its rename.
Path realFolderOf(const Path& file)
{
    if (char* resolved = ::realpath(file.native().c_str(), nullptr)) {
        const Path real{std::string(resolved)};
        std::free(resolved);
        return real.folder();
    }
    return absolutePath(file).folder();
}

int syncData(int fd)
{
#if defined(__APPLE__)
    // fsync leaves the data in the drive's cache on macOS.
    if (::fcntl(fd, F_FULLFSYNC) == 0)
        return 0;
    return ::fsync(fd) == 0 ? 0 : errno;
#elif defined(_POSIX_SYNCHRONIZED_IO) && _POSIX_SYNCHRONIZED_IO > 0
    return ::fdatasync(fd) == 0 ? 0 : errno;
#else
    return ::fsync(fd) == 0 ? 0 : errno;
#endif
}

// Writes all of content; 0 or errno (EFBIG past a file-size limit, as
// the program ignores SIGXFSZ).
int writeAll(int fd, const std::vector<std::uint8_t>& content)
{
    std::size_t written = 0;
    while (written < content.size()) {
        const ssize_t put = ::write(fd, content.data() + written, content.size() - written);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return put < 0 ? errno : EIO;
        written += static_cast<std::size_t>(put);
    }
    return 0;
}

// Gives a new file another's owner, group and permissions. The owner
// first: a change of owner clears the set-id bits. Only root can give a
// file away, and some file systems (FAT through FUSE) have neither owners
// nor permissions to set: the file then stays this user's.
void takeOwnerAndPermissions(int fd, const struct stat& like)
{
    [[maybe_unused]] const int given = ::fchown(fd, like.st_uid, like.st_gid);
    (void)::fchmod(fd, like.st_mode & 07777);
}

// The temporary file being written: unnamed (O_TMPFILE) where the file
// system allows it, so a crash leaves nothing behind; named otherwise, and
// then removed on every failure.
class TemporaryFile
{
public:
    TemporaryFile(const Path& target, mode_t mode)
        : m_target(target)
        , m_seed(freshSeed())
    {
#ifdef O_TMPFILE
        const Path folder = folderOf(target);
        m_fd = ::open(folder.native().c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
        if (m_fd >= 0)
            return;
        // Only "not supported here" falls back; EISDIR is what kernels
        // without O_TMPFILE say.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
            m_error = errno;
            return;
        }
#endif
        for (int attempt = 0; attempt < 100; ++attempt) {
            const Path name = temporaryName(target, m_seed);
            m_fd = ::open(name.native().c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, mode);
            if (m_fd >= 0) {
                m_name = name;
                return;
            }
            if (errno != EEXIST) {
                m_error = errno;
                return;
            }
        }
        m_error = EEXIST;
    }
    ~TemporaryFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        if (m_name)
            ::unlink(m_name->native().c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    // errno of a failed creation, 0 when the file is open.
    int error() const { return m_error; }
    int fd() const { return m_fd; }

    // Closes the file and puts it in the target's place; errno on failure.
    int commit()
    {
        const int fd = m_fd;
        m_fd = -1;
        if (!m_name) {
            if (const int failure = linkUnnamed(fd)) {
                ::close(fd);
                return failure;
            }
        }
        // Some file systems report a failed write only at the close.
        if (::close(fd) != 0)
            return errno;
        if (::rename(m_name->native().c_str(), m_target.native().c_str()) != 0)
            return errno;
        m_name.reset();
        return 0;
    }

private:
    static Path folderOf(const Path& target)
    {
        const Path folder = target.folder();
        return folder.empty() ? Path(".") : folder;
    }

    // Gives the unnamed file a temporary name: a link cannot replace the
    // target, the rename after it can.
    int linkUnnamed(int fd)
    {
        const std::string procName = "/proc/self/fd/" + std::to_string(fd);
        for (int attempt = 0; attempt < 100; ++attempt) {
            const Path name = temporaryName(m_target, m_seed);
            int result = ::linkat(AT_FDCWD, procName.c_str(), AT_FDCWD, name.native().c_str(),
                                  AT_SYMLINK_FOLLOW);
#ifdef AT_EMPTY_PATH
            // Without /proc; needs a privilege most users lack.
            if (result != 0 && errno == ENOENT)
                result = ::linkat(fd, "", AT_FDCWD, name.native().c_str(), AT_EMPTY_PATH);
#endif
            if (result == 0) {
                m_name = name;
                return 0;
            }
            if (errno != EEXIST)
                return errno;
        }
        return EEXIST;
    }

    Path m_target;
    unsigned m_seed;
    int m_fd = -1;
    int m_error = 0;
    std::optional<Path> m_name;
};

} // namespace

void syncFolderOfFile(const Path& file, WriteStep step, const std::string& context)
{
    const Path folder = realFolderOf(file);
    injectFault(step, folder, context);
    const FileDescriptor fd(::open(folder.native().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() < 0)
        raiseErrno(errno, folder, context);
    const int failure = ::fsync(fd.get()) == 0 ? 0 : errno;
    // Some file systems cannot sync a folder at all (EINVAL); there is
    // nothing more to ask of them.
    if (failure != 0 && failure != EINVAL)
        raiseErrno(failure, folder, context);
}

// Writes content to path through a temporary file beside it that is
// flushed to disk and renamed over path. Every failure before the rename
// leaves path as it was and no temporary file.
void writeAtomically(const Path& path, const std::vector<std::uint8_t>& content,
                     const AtomicWriteSteps& steps)
{
    writeAtomicallyAfter(path, content, steps, {});
}

void writeAtomicallyAfter(const Path& path, const std::vector<std::uint8_t>& content,
                          const AtomicWriteSteps& steps, const std::function<void()>& beforeRename)
{
    const std::string context = steps.what;
    const Path target = steps.followLinks ? writeTarget(path) : path;

    injectFault(steps.open, path, context);
    // Without following, a link at the name is itself what gets replaced.
    struct stat existing {};
    const bool exists = (steps.followLinks ? ::stat(target.native().c_str(), &existing)
                                           : ::lstat(target.native().c_str(), &existing))
        == 0;
    const bool replacesLink = exists && S_ISLNK(existing.st_mode);
    if (exists && S_ISDIR(existing.st_mode))
        raiseErrno(EISDIR, path, context);
    // A file the player made read-only stays as it is, though its folder
    // would let the rename replace it.
    if (exists && !replacesLink && ::access(target.native().c_str(), W_OK) != 0)
        raiseErrno(errno, path, context);
    // The owner and permissions the new file takes.
    struct stat like = existing;
    const bool hasLike = steps.permissionsFrom.empty()
        ? exists && !replacesLink
        : ::stat(steps.permissionsFrom.native().c_str(), &like) == 0;
    // Nobody else may read the new content before it has them.
    TemporaryFile file(target, hasLike ? 0600 : 0666);
    if (file.error() != 0)
        raiseErrno(file.error(), path, context);
    if (hasLike)
        takeOwnerAndPermissions(file.fd(), like);

    injectFault(steps.write, path, context);
    if (const int failure = writeAll(file.fd(), content))
        raiseErrno(failure, path, context);

    // The backup's commit step covers its data sync as well.
    injectFault(steps.flush, path, context);
    if (const int failure = syncData(file.fd()))
        raiseErrno(failure, path, context);
    if (beforeRename)
        beforeRename();
    if (steps.separateFlush)
        injectFault(steps.commit, path, context);
    if (const int failure = file.commit())
        raiseErrno(failure, path, context);

    syncFolderOfFile(target, steps.syncFolder, steps.syncFailure);
}

void refuseUnwritable(const Path& path, const std::string& context)
{
    const FileDescriptor reading(openRegularFile(path, context));
    // A regular file: opening it to write has no side effect.
    const FileDescriptor writing(::open(path.native().c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (writing.get() < 0)
        raiseErrno(errno, path, context);
}

Path longFormOf(const Path& path)
{
    return path;
}

int unreachableCode(const Path& path)
{
    struct stat info {};
    if (::stat(path.native().c_str(), &info) == 0 || errno == ENOENT || errno == ENOTDIR)
        return 0;
    return errno;
}


FileError systemError(int systemCode)
{
    return {errorNumberForErrno(systemCode), reasonText(systemCode)};
}

FileKind kindOf(const Path& path)
{
    struct stat info {};
    if (::stat(path.native().c_str(), &info) != 0)
        return FileKind::Missing;
    return S_ISDIR(info.st_mode) ? FileKind::Folder : FileKind::File;
}

Path absolutePath(const Path& path)
{
    if (path.empty() || path.native().front() == '/')
        return path;
    std::string folder(PATH_MAX, '\0');
    if (!::getcwd(folder.data(), folder.size()))
        return path;
    folder.resize(std::strlen(folder.c_str()));
    if (folder.back() != '/')
        folder += '/';
    return Path(folder + path.native());
}

unsigned currentProcessId()
{
    return static_cast<unsigned>(::getpid());
}

bool sameFileOnDisk(const Path& a, const Path& b)
{
    struct stat first {};
    struct stat second {};
    return ::stat(a.native().c_str(), &first) == 0 && ::stat(b.native().c_str(), &second) == 0
        && first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

void writeNewFile(const Path& path, const std::vector<std::uint8_t>& content, const Path& likeFile,
                  WriteStep step, const std::string& context)
{
    injectFault(step, path, context);
    struct stat like {};
    const bool hasLike = ::stat(likeFile.native().c_str(), &like) == 0;
    const int fd = ::open(path.native().c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0)
        raiseFileError(systemError(errno), path, context);
    if (hasLike)
        takeOwnerAndPermissions(fd, like);
    int failure = writeAll(fd, content);
    if (failure == 0)
        failure = syncData(fd);
    if (::close(fd) != 0 && failure == 0)
        failure = errno;
    if (failure != 0) {
        ::unlink(path.native().c_str());
        raiseFileError(systemError(failure), path, context);
    }
}

int removeFile(const Path& path)
{
    return ::unlink(path.native().c_str()) == 0 ? 0 : errno;
}

} // namespace pilotedit::files
