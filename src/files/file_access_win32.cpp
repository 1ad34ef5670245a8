#include "files/file_access.h"

#include <windows.h>

#include <algorithm>
#include <cwchar>
#include <iterator>
#include <limits>
#include <memory>

#include "errors/runtime_error.h"
#include "restore_system.h"
#include "system_files.h"
#include "win32_names.h"

namespace pilotedit::files {
namespace {

// Codes newer than mingw-w64's headers.
constexpr DWORD kErrorDirectoryNotSupported = 336;
constexpr DWORD kErrorDiskQuotaExceeded = 1295;

// What a folder named where a file belongs fails with: Windows itself says
// "access denied", which would send the player looking at permissions.
constexpr DWORD kIsAFolder = kErrorDirectoryNotSupported;

int errorNumberForCode(DWORD code)
{
    switch (code) {
    case ERROR_FILE_NOT_FOUND: return ErrorNumber::FileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_DIRECTORY:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_CANT_RESOLVE_FILENAME: return ErrorNumber::PathNotFound;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
    case ERROR_NETWORK_ACCESS_DENIED: return ErrorNumber::PermissionDenied;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_FILE_TOO_LARGE:
    case kErrorDiskQuotaExceeded: return ErrorNumber::DiskFull;
    case ERROR_NOT_READY:
    case ERROR_CRC:
    case ERROR_SEEK:
    case ERROR_SECTOR_NOT_FOUND:
    case ERROR_WRITE_FAULT:
    case ERROR_READ_FAULT:
    case ERROR_GEN_FAILURE:
    case ERROR_DEV_NOT_EXIST:
    case ERROR_NO_MEDIA_IN_DRIVE:
    case ERROR_IO_DEVICE:
    case ERROR_DISK_OPERATION_FAILED:
    case ERROR_DEVICE_NOT_CONNECTED: return ErrorNumber::DeviceIoError;
    default: return ErrorNumber::PathFileAccessError;
    }
}

std::string utf8Of(const wchar_t* text, int length)
{
    if (length <= 0)
        return {};
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(std::max(size, 0)), '\0');
    if (size > 0)
        ::WideCharToMultiByte(CP_UTF8, 0, text, length, out.data(), size, nullptr, nullptr);
    return out;
}

// The system's text for a code, without the line break and the full stop
// it ends with, as the description goes on after it.
std::string reasonText(DWORD code)
{
    wchar_t* text = nullptr;
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_ALLOCATE_BUFFER,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring reason = length != 0 && text ? std::wstring(text, length) : std::wstring();
    if (text)
        ::LocalFree(text);
    while (!reason.empty() && (reason.back() == L'\r' || reason.back() == L'\n' || reason.back() == L' '
                               || reason.back() == L'\t'))
        reason.pop_back();
    if (!reason.empty() && reason.back() == L'.')
        reason.pop_back();
    if (reason.empty()) {
        // Older systems and Wine have no text for this one.
        if (code == kIsAFolder)
            return "Is a folder";
        return "System error " + std::to_string(code);
    }
    return utf8Of(reason.data(), static_cast<int>(reason.size()));
}

bool startsWith(const std::wstring& text, const wchar_t* prefix)
{
    return text.compare(0, std::wcslen(prefix), prefix) == 0;
}

std::wstring fullPathOf(const std::wstring& name)
{
    std::wstring full(MAX_PATH, L'\0');
    for (int attempt = 0; attempt < 3; ++attempt) {
        const DWORD length = ::GetFullPathNameW(name.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (length == 0)
            return {};
        if (length < full.size()) {
            full.resize(length);
            return full;
        }
        full.resize(length);
    }
    return {};
}

// Names up to this long work everywhere, with room for the temporary
// file's suffix (folders stop at MAX_PATH - 12).
constexpr std::size_t kShortName = MAX_PATH - 12;

} // namespace

std::wstring systemName(const std::wstring& name)
{
    if (name.size() < kShortName || startsWith(name, L"\\\\?\\") || startsWith(name, L"\\\\.\\"))
        return name;
    const std::wstring full = fullPathOf(name);
    if (full.empty() || startsWith(full, L"\\\\?\\") || startsWith(full, L"\\\\.\\"))
        return full.empty() ? name : full;
    if (startsWith(full, L"\\\\"))
        return L"\\\\?\\UNC\\" + full.substr(2);
    if (full.size() >= 3 && full[1] == L':')
        return L"\\\\?\\" + full;
    return name;
}

namespace {

// A name from the system (a final path) as the player would write it.
Path shownName(const std::wstring& name)
{
    if (startsWith(name, L"\\\\?\\UNC\\"))
        return Path(L"\\\\" + name.substr(8));
    if (startsWith(name, L"\\\\?\\") && name.size() >= 6 && name[5] == L':')
        return Path(name.substr(4));
    return Path(name);
}

// The name less its last part, its separator kept ("Z:\\saves\\", "C:",
// or nothing).
std::wstring folderPartOf(const std::wstring& name)
{
    const std::size_t end = name.find_last_of(L"\\/:");
    return end == std::wstring::npos ? std::wstring() : name.substr(0, end + 1);
}

// The device a name leads to where the system takes it for one: CON, NUL,
// COM1, LPT1 and the like are devices in every folder, and before Windows
// 11 also with an extension ("CON.iff" is the console). The system's own
// answer, so each version keeps its rule; empty for any other name.
std::wstring deviceNamed(const std::wstring& name)
{
    if (name.empty() || startsWith(name, L"\\\\?\\") || startsWith(name, L"\\\\.\\"))
        return {};
    const std::wstring full = fullPathOf(name);
    return startsWith(full, L"\\\\.\\") ? full.substr(4) : std::wstring();
}

// Refuses a device's name with the name as the player gave it: opened, it
// would read nothing or wait on a port.
void refuseDevice(const Path& path, const std::string& context = {})
{
    const std::wstring device = deviceNamed(path.native());
    if (device.empty())
        return;
    raiseFileError({ErrorNumber::PathFileAccessError,
                    utf8Of(device.data(), static_cast<int>(device.size()))
                        + " is the name of a device on Windows, not of a file"},
                   path, context);
}

// A system failure on a name: a missing name is 53 or 76 by whether its
// folder is there.
FileError errorFor(DWORD code, const Path& path)
{
    FileError error = systemError(static_cast<int>(code));
    if (code == ERROR_FILE_NOT_FOUND)
        error.number = notFoundErrorNumber(path);
    return error;
}

[[noreturn]] void raiseCode(DWORD code, const Path& path, const std::string& context = {})
{
    raiseFileError(errorFor(code, path), path, context);
}

// Writes all of content; 0 or the system's error code.
DWORD writeAll(HANDLE file, const std::vector<std::uint8_t>& content)
{
    for (std::size_t written = 0; written < content.size();) {
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(content.size() - written, 1u << 30));
        DWORD put = 0;
        if (!::WriteFile(file, content.data() + written, want, &put, nullptr))
            return ::GetLastError();
        if (put == 0)
            return ERROR_WRITE_FAULT;
        written += put;
    }
    return 0;
}

// Closes a handle on every way out of a scope.
class Handle
{
public:
    explicit Handle(HANDLE handle = INVALID_HANDLE_VALUE)
        : m_handle(handle)
    {
    }
    ~Handle()
    {
        if (valid())
            ::CloseHandle(m_handle);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    bool valid() const { return m_handle != INVALID_HANDLE_VALUE && m_handle != nullptr; }
    HANDLE get() const { return m_handle; }
    // Closes now; the error code of a failed close, else 0.
    DWORD close()
    {
        const HANDLE handle = m_handle;
        m_handle = INVALID_HANDLE_VALUE;
        return ::CloseHandle(handle) ? 0 : ::GetLastError();
    }

private:
    HANDLE m_handle;
};

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Opens a name only to ask about it, through links; a folder too. Asks
// for no access, so another program's share mode never refuses it.
// With followLinks false, a link itself.
HANDLE openForQuery(const std::wstring& name, bool followLinks = true)
{
    return ::CreateFileW(systemName(name).c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                         FILE_FLAG_BACKUP_SEMANTICS | (followLinks ? 0 : FILE_FLAG_OPEN_REPARSE_POINT), nullptr);
}

// The name the system knows an open file by, links resolved and the
// letter case as on disk; empty when it cannot tell (Wine past MAX_PATH,
// some network disks).
std::wstring finalNameOf(HANDLE file)
{
    std::wstring name(MAX_PATH, L'\0');
    for (int attempt = 0; attempt < 3; ++attempt) {
        const DWORD length = ::GetFinalPathNameByHandleW(file, name.data(), static_cast<DWORD>(name.size()),
                                                         FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (length == 0)
            return {};
        if (length < name.size()) {
            name.resize(length);
            return name;
        }
        name.resize(length);
    }
    return {};
}

} // namespace

// Reads up to maxBytes (kWholeFile: all of it).
std::vector<std::uint8_t> readBytes(const Path& path, std::size_t maxBytes)
{
    refuseDevice(path);
    const Handle file(::CreateFileW(systemName(path.native()).c_str(), GENERIC_READ, kShareAll, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file.valid()) {
        const DWORD code = ::GetLastError();
        raiseCode(code == ERROR_ACCESS_DENIED && kindOf(path) == FileKind::Folder ? kIsAFolder : code, path);
    }

    std::vector<std::uint8_t> data;
    std::uint8_t buffer[65536];
    for (;;) {
        const std::size_t want = std::min(sizeof buffer, maxBytes - data.size());
        if (want == 0)
            break;
        DWORD got = 0;
        if (!::ReadFile(file.get(), buffer, static_cast<DWORD>(want), &got, nullptr))
            raiseCode(::GetLastError(), path);
        if (got == 0)
            break;
        data.insert(data.end(), buffer, buffer + got);
    }
    return data;
}

namespace {

// What a write finds where it is going.
struct WriteTarget
{
    std::wstring name; // where the new file goes
    bool exists = false;
    DWORD attributes = 0;
};

// A symbolic link is written through to its target, so the player's link
// stays a link; the name of an existing file is taken as the system spells
// it, which also keeps its letter case. A name that does not exist (a
// link to nowhere included) is written as given.
WriteTarget writeTarget(const Path& path, bool followLinks)
{
    WriteTarget target{path.native()};
    const Handle file(openForQuery(path.native(), followLinks));
    BY_HANDLE_FILE_INFORMATION info {};
    if (!file.valid() || !::GetFileInformationByHandle(file.get(), &info))
        return target;
    target.exists = true;
    target.attributes = info.dwFileAttributes;
    if (std::wstring final = finalNameOf(file.get()); !final.empty()) {
        target.name = std::move(final);
        return target;
    }
    // Without a final name (Wine past MAX_PATH), the folder's listing
    // still spells the last part as on disk: "X.BKP" is not renamed "x.bkp".
    WIN32_FIND_DATAW found {};
    const HANDLE search = ::FindFirstFileW(systemName(path.native()).c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        ::FindClose(search);
        target.name = folderPartOf(path.native()) + found.cFileName;
    }
    return target;
}

// The folder the file sits in, for the message of a failed folder step.
Path realFolderOf(const std::wstring& file)
{
    const Handle handle(openForQuery(file));
    std::wstring name = handle.valid() ? finalNameOf(handle.get()) : std::wstring();
    if (name.empty())
        name = absolutePath(Path(file)).native();
    return shownName(name).folder();
}

// The temporary file being written beside the target, removed on every
// failure.
class TemporaryFile
{
public:
    TemporaryFile(const std::wstring& target, DWORD attributes)
        : m_target(target)
        , m_attributes(attributes)
    {
        // The read-only mark comes at the commit: Wine keeps the hidden and
        // system marks in an extended attribute that only root may write on
        // a read-only file.
        const DWORD writable = attributes & ~DWORD(FILE_ATTRIBUTE_READONLY);
        unsigned seed = freshSeed();
        for (int attempt = 0; attempt < 100; ++attempt) {
            const std::wstring name = temporaryName(Path(target), seed).native();
            const HANDLE handle = ::CreateFileW(systemName(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                                writable ? writable : FILE_ATTRIBUTE_NORMAL, nullptr);
            if (handle != INVALID_HANDLE_VALUE) {
                m_file = std::make_unique<Handle>(handle);
                m_name = name;
                return;
            }
            const DWORD code = ::GetLastError();
            if (code != ERROR_FILE_EXISTS && code != ERROR_ALREADY_EXISTS) {
                m_error = code;
                return;
            }
        }
        m_error = ERROR_FILE_EXISTS;
    }
    ~TemporaryFile()
    {
        m_file.reset();
        if (!m_name.empty()) {
            // It may carry the read-only mark it was made with.
            ::SetFileAttributesW(systemName(m_name).c_str(), FILE_ATTRIBUTE_NORMAL);
            ::DeleteFileW(systemName(m_name).c_str());
        }
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    // The code of a failed creation, 0 when the file is open.
    DWORD error() const { return m_error; }
    HANDLE handle() const { return m_file->get(); }

    // Closes the file and puts it in the target's place, the rename on
    // disk before it returns (Windows has no folder to sync); the error
    // code on failure.
    DWORD commit(DWORD targetAttributes)
    {
        if (const DWORD failure = m_file->close())
            return failure;
        if ((m_attributes & FILE_ATTRIBUTE_READONLY) != 0
            && !::SetFileAttributesW(systemName(m_name).c_str(), m_attributes))
            return ::GetLastError();
        // A read-only file cannot be replaced: its mark goes for the
        // rename, and the new file already carries it.
        const bool readOnly = (targetAttributes & FILE_ATTRIBUTE_READONLY) != 0;
        if (readOnly
            && !::SetFileAttributesW(systemName(m_target).c_str(), targetAttributes & ~FILE_ATTRIBUTE_READONLY))
            return ::GetLastError();
        const DWORD failure = move();
        if (failure != 0 && readOnly)
            ::SetFileAttributesW(systemName(m_target).c_str(), targetAttributes);
        return failure;
    }

private:
    DWORD move()
    {
        // A virus scanner or the search indexer may hold the new file for
        // a moment after its close; a program holding the old one is
        // refused before the write.
        for (int attempt = 0;; ++attempt) {
            if (::MoveFileExW(systemName(m_name).c_str(), systemName(m_target).c_str(),
                              MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
                m_name.clear();
                return 0;
            }
            const DWORD failure = ::GetLastError();
            if (attempt == 4 || (failure != ERROR_ACCESS_DENIED && failure != ERROR_SHARING_VIOLATION))
                return failure;
            ::Sleep(100);
        }
    }

    std::wstring m_target;
    DWORD m_attributes;
    std::wstring m_name;
    std::unique_ptr<Handle> m_file;
    DWORD m_error = 0;
};

// The attributes the new file takes over from the old one, the player's
// marks; the rest (compressed, encrypted, sparse) is the disk's to give.
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM
    | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

} // namespace

// Writes content to path through a temporary file beside it that is
// flushed to disk and renamed over path. Every failure before the rename
// leaves path as it was and no temporary file.
void writeAtomically(const Path& path, const std::vector<std::uint8_t>& content,
                     const AtomicWriteSteps& steps)
{
    writeAtomicallyAfter(path, content, steps, {});
}

// The owner and permissions (permissionsFrom) are the folder's to give on
// Windows; the player's marks stay with each name.
void writeAtomicallyAfter(const Path& path, const std::vector<std::uint8_t>& content,
                          const AtomicWriteSteps& steps, const std::function<void()>& beforeRename)
{
    const std::string context = steps.what;
    const WriteTarget target = writeTarget(path, steps.followLinks);

    injectFault(steps.open, path, context);
    refuseDevice(path, context);
    if (target.exists && (target.attributes & FILE_ATTRIBUTE_DIRECTORY))
        raiseCode(kIsAFolder, path, context);
    // A file another program holds without sharing it would refuse the
    // rename: say so before anything is written. A read-only file (its
    // mark is kept) is asked only for the rename; a save that must not be
    // written is refused before (refuseUnwritable).
    if (target.exists) {
        const DWORD access = (target.attributes & FILE_ATTRIBUTE_READONLY) ? DELETE : GENERIC_WRITE | DELETE;
        const Handle probe(::CreateFileW(systemName(target.name).c_str(), access, kShareAll, nullptr,
                                         OPEN_EXISTING, 0, nullptr));
        if (!probe.valid())
            raiseCode(::GetLastError(), path, context);
    }
    const DWORD kept = target.exists ? target.attributes & kKeptAttributes : 0;
    TemporaryFile file(target.name, kept != 0 ? kept : FILE_ATTRIBUTE_NORMAL);
    if (file.error() != 0)
        raiseCode(file.error(), path, context);

    injectFault(steps.write, path, context);
    if (const DWORD failure = writeAll(file.handle(), content))
        raiseCode(failure, path, context);

    // The backup's commit step covers its data flush as well.
    injectFault(steps.flush, path, context);
    if (!::FlushFileBuffers(file.handle()))
        raiseCode(::GetLastError(), path, context);
    if (beforeRename)
        beforeRename();
    if (steps.separateFlush)
        injectFault(steps.commit, path, context);
    if (const DWORD failure = file.commit(target.exists ? target.attributes : 0))
        raiseCode(failure, path, context);

    // MOVEFILE_WRITE_THROUGH has put the rename on disk; the step stays so
    // a failure here can be injected as on other systems.
    injectFault(steps.syncFolder, realFolderOf(target.name), steps.syncFailure);
}

namespace {

// FileIdInfo and its FILE_ID_INFO, which Windows 7's headers do not have:
// there the call fails and the 64-bit index is used.
constexpr auto kFileIdInfo = static_cast<FILE_INFO_BY_HANDLE_CLASS>(18);
struct FileIdInfo128
{
    ULONGLONG VolumeSerialNumber;
    struct
    {
        BYTE Identifier[16];
    } FileId;
};

// Identity of a file: FileIdInfo's 128-bit id where the system has it
// (ReFS reuses 64-bit indexes), the volume serial and file index else.
struct FileIdentity
{
    bool known = false;
    bool wide = false;
    FileIdInfo128 id {};
    BY_HANDLE_FILE_INFORMATION info {};
};

FileIdentity identityOf(const Path& path)
{
    FileIdentity identity;
    const Handle file(openForQuery(path.native()));
    if (!file.valid())
        return identity;
    identity.wide = ::GetFileInformationByHandleEx(file.get(), kFileIdInfo, &identity.id, sizeof identity.id);
    identity.known = ::GetFileInformationByHandle(file.get(), &identity.info);
    return identity;
}

} // namespace

// Windows: see the windows branch.
int unreachableCode(const Path&)
{
    return 0;
}

FileError systemError(int systemCode)
{
    const auto code = static_cast<DWORD>(systemCode);
    return {errorNumberForCode(code), reasonText(code)};
}

FileKind kindOf(const Path& path)
{
    if (path.empty())
        return FileKind::Missing;
    // A device's name is there in every folder; opening it says what it is.
    if (!deviceNamed(path.native()).empty())
        return FileKind::File;
    DWORD attributes = ::GetFileAttributesW(systemName(path.native()).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return FileKind::Missing;
    // A link's own attributes say nothing of what it leads to.
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        const Handle file(openForQuery(path.native()));
        BY_HANDLE_FILE_INFORMATION info {};
        if (!file.valid() || !::GetFileInformationByHandle(file.get(), &info))
            return FileKind::Missing;
        attributes = info.dwFileAttributes;
    }
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? FileKind::Folder : FileKind::File;
}

Path absolutePath(const Path& path)
{
    if (path.empty())
        return path;
    std::wstring full = fullPathOf(path.native());
    if (full.empty())
        return path;
    // A device's name would come back as "\\\\.\\CON": the folder is made
    // absolute and the name kept as given, for the refusal to show it.
    if (startsWith(full, L"\\\\.\\") && !startsWith(path.native(), L"\\\\.\\")) {
        const std::wstring folder = folderPartOf(path.native());
        const std::wstring base = fullPathOf(folder.empty() ? std::wstring(L".") : folder);
        if (base.empty())
            return path;
        const std::wstring name = path.native().substr(folder.size());
        return Path(base.back() == L'\\' ? base + name : base + L"\\" + name);
    }
    return Path(std::move(full));
}

unsigned currentProcessId()
{
    return static_cast<unsigned>(::GetCurrentProcessId());
}

bool sameFileOnDisk(const Path& a, const Path& b)
{
    const FileIdentity first = identityOf(a);
    const FileIdentity second = identityOf(b);
    if (!first.known || !second.known)
        return false;
    if (first.wide && second.wide) {
        return first.id.VolumeSerialNumber == second.id.VolumeSerialNumber
            && std::equal(std::begin(first.id.FileId.Identifier), std::end(first.id.FileId.Identifier),
                          std::begin(second.id.FileId.Identifier));
    }
    return first.info.dwVolumeSerialNumber == second.info.dwVolumeSerialNumber
        && first.info.nFileIndexHigh == second.info.nFileIndexHigh
        && first.info.nFileIndexLow == second.info.nFileIndexLow;
}

void refuseUnwritable(const Path& path, const std::string& context)
{
    refuseDevice(path, context);
    // A name that is missing or a folder is refused by the read before
    // any write.
    const DWORD attributes = ::GetFileAttributesW(systemName(path.native()).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return;
    // The player's mark: the file stays as it is.
    if (attributes & FILE_ATTRIBUTE_READONLY)
        raiseCode(ERROR_ACCESS_DENIED, path, context);
    // Opened as the save's own write opens it: another program that holds
    // it without sharing it for writing and renaming refuses it here.
    const Handle probe(::CreateFileW(systemName(path.native()).c_str(), GENERIC_WRITE | DELETE, kShareAll,
                                     nullptr, OPEN_EXISTING, 0, nullptr));
    if (!probe.valid())
        raiseCode(::GetLastError(), path, context);
}

Path longFormOf(const Path& path)
{
    // A device's name has no long form: kept for its refusal.
    if (!deviceNamed(path.native()).empty())
        return path;
    const std::wstring given = systemName(path.native());
    std::wstring found(MAX_PATH, L'\0');
    for (int attempt = 0; attempt < 3; ++attempt) {
        const DWORD length = ::GetLongPathNameW(given.c_str(), found.data(), static_cast<DWORD>(found.size()));
        if (length == 0)
            return path;
        if (length < found.size()) {
            found.resize(length);
            // Only the last part changes: the folders stay as given.
            const std::wstring name = found.substr(folderPartOf(found).size());
            return name.empty() ? path : Path(folderPartOf(path.native()) + name);
        }
        found.resize(length);
    }
    return path;
}

void writeNewFile(const Path& path, const std::vector<std::uint8_t>& content, const Path&,
                  WriteStep step, const std::string& context)
{
    injectFault(step, path, context);
    const HANDLE file = ::CreateFileW(systemName(path.native()).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        raiseFileError(systemError(static_cast<int>(::GetLastError())), path, context);
    DWORD failure = writeAll(file, content);
    if (failure == 0 && !::FlushFileBuffers(file))
        failure = ::GetLastError();
    if (!::CloseHandle(file) && failure == 0)
        failure = ::GetLastError();
    if (failure != 0) {
        ::DeleteFileW(systemName(path.native()).c_str());
        raiseFileError(systemError(static_cast<int>(failure)), path, context);
    }
}

} // namespace pilotedit::files
