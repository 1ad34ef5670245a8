#include "files/file_access.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "errors/runtime_error.h"

namespace pilotedit::platform {
namespace {

WriteFaultHook& faultHook()
{
    static WriteFaultHook hook;
    return hook;
}

[[noreturn]] void raiseFileError(int errnoValue, const QString& path, const QString& context = {})
{
    QString description = QString::fromLocal8Bit(std::strerror(errnoValue)) + QStringLiteral(": ")
        + path;
    if (!context.isEmpty())
        description += QStringLiteral(" (") + context + QLatin1Char(')');
    const int number =
        errnoValue == ENOENT ? notFoundErrorNumber(path) : errorNumberForErrno(errnoValue);
    raiseError(number, description.toStdString());
}

int lastErrnoOr(int fallback)
{
    return errno != 0 ? errno : fallback;
}

// Reads up to maxBytes, or the whole file when maxBytes is 0.
std::vector<std::uint8_t> readBytes(const QString& path, std::size_t maxBytes)
{
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        raiseFileError(errno, path);

    std::vector<std::uint8_t> data;
    struct stat info {};
    int failure = 0;
    if (::fstat(fd, &info) != 0) {
        failure = errno;
    } else if (S_ISDIR(info.st_mode)) {
        failure = EISDIR;
    } else {
        std::uint8_t buffer[65536];
        for (;;) {
            std::size_t want = sizeof buffer;
            if (maxBytes != 0)
                want = std::min(want, maxBytes - data.size());
            if (want == 0)
                break;
            const ssize_t got = ::read(fd, buffer, want);
            if (got < 0) {
                if (errno == EINTR)
                    continue;
                failure = errno;
                break;
            }
            if (got == 0)
                break;
            data.insert(data.end(), buffer, buffer + got);
        }
    }
    ::close(fd);
    if (failure != 0)
        raiseFileError(failure, path);
    return data;
}

void injectFault(WriteStep step, const QString& path, const QString& context)
{
    if (!faultHook())
        return;
    if (const int injected = faultHook()(step))
        raiseFileError(injected, path, context);
}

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

// A rename is on disk only once the folder that holds the name is: without
// this a power cut can bring back the old file after the new one was
// reported as saved.
void syncFolderOf(const QString& path, WriteStep step, const QString& context)
{
    // The rename happened where the file really lives (a link is written
    // through to its target).
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    const QString folder = QFileInfo(canonical.isEmpty() ? info.absoluteFilePath() : canonical)
                               .absolutePath();
    injectFault(step, folder, context);
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        raiseFileError(errno, folder, context);
    int failure = 0;
    if (::fsync(fd) != 0)
        failure = errno;
    ::close(fd);
    // Some file systems cannot sync a folder at all (EINVAL); there is
    // nothing more to ask of them.
    if (failure != 0 && failure != EINVAL)
        raiseFileError(failure, folder, context);
}

// Writes content to path through a temporary file beside it that is
// flushed to disk and renamed over path. QSaveFile removes the temporary
// file when it is destroyed without a commit, so every failure below
// leaves path as it was.
void writeAtomically(const QString& path, const std::vector<std::uint8_t>& content,
                     const AtomicWriteSteps& steps)
{
    const QString context = QString::fromLatin1(steps.what);
    QSaveFile file(path);

    injectFault(steps.open, path, context);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly))
        raiseFileError(lastErrnoOr(EACCES), path, context);

    injectFault(steps.write, path, context);
    errno = 0;
    const auto size = static_cast<qint64>(content.size());
    if (size > 0
        && file.write(reinterpret_cast<const char*>(content.data()), size) != size)
        raiseFileError(lastErrnoOr(EIO), path, context);

    if (steps.separateFlush) {
        injectFault(steps.flush, path, context);
        errno = 0;
        if (!file.flush())
            raiseFileError(lastErrnoOr(EIO), path, context);
    }

    injectFault(steps.commit, path, context);
    errno = 0;
    if (!file.commit())
        raiseFileError(lastErrnoOr(EIO), path, context);

    syncFolderOf(path, steps.syncFolder, QString::fromLatin1(steps.syncFailure));
}

} // namespace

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

int notFoundErrorNumber(const QString& path)
{
    return QFileInfo(path).absoluteDir().exists() ? ErrorNumber::FileNotFound
                                                  : ErrorNumber::PathNotFound;
}

std::vector<std::uint8_t> readFileHead(const QString& path, std::size_t maxBytes)
{
    if (maxBytes == 0)
        return {};
    return readBytes(path, maxBytes);
}

void copyFileReplacing(const QString& source, const QString& destination)
{
    const std::vector<std::uint8_t> content = readBytes(source, 0);
    writeAtomically(destination, content,
                    {WriteStep::BackupOpen, WriteStep::BackupWrite, WriteStep::BackupCommit,
                     WriteStep::BackupCommit, WriteStep::BackupSyncFolder, false,
                     "while writing the backup",
                     "while writing the backup: the folder could not be flushed to disk, so "
                     "the new backup may be lost in a power cut; the save was not written"});
}

void overlayFileStart(const QString& path, const std::vector<std::uint8_t>& bytes)
{
    std::vector<std::uint8_t> content = readBytes(path, 0);
    if (content.size() < bytes.size())
        content.resize(bytes.size());
    std::copy(bytes.begin(), bytes.end(), content.begin());
    writeAtomically(path, content,
                    {WriteStep::SaveOpen, WriteStep::SaveWrite, WriteStep::SaveFlush,
                     WriteStep::SaveCommit, WriteStep::SaveSyncFolder, true, "while saving",
                     "after saving: the save was written, but its folder could not be flushed "
                     "to disk, so a power cut may still bring back the old file"});
}

void setWriteFaultHook(WriteFaultHook hook)
{
    faultHook() = std::move(hook);
}

} // namespace pilotedit::platform
