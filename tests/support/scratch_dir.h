#pragma once

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// A fresh folder for one test, removed with everything in it at the end.
// Its name is the one the system gives back for it (no short 8.3 names on
// Windows), so it compares equal to names a file's handle reports.
class ScratchDir
{
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    std::filesystem::path operator/(const std::string& name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
};

// A save and an earlier backup of it beside it ("pilot.iff" and "pilot.BKP"
// unless named otherwise), each with its own content, in a fresh folder.
// Throws when either cannot be written.
struct SaveAndBackup
{
    SaveAndBackup(const std::vector<std::uint8_t>& saveBytes, const std::vector<std::uint8_t>& backupBytes,
                  const std::string& saveName = "pilot.iff", const std::string& backupName = "pilot.BKP");

    ScratchDir dir;
    std::filesystem::path save;
    std::filesystem::path backup;
};

// A file's whole content; empty when it cannot be read.
std::vector<std::uint8_t> fileBytes(const std::filesystem::path& path);

// Replaces a file's content; false when that fails.
bool writeFileBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

// The names in a folder, hidden ones included, sorted.
std::vector<std::string> folderEntries(const std::filesystem::path& folder);

#ifdef _WIN32
// Gives a file the marks (FILE_ATTRIBUTE_* bits), the read-only one last:
// Wine keeps the others in an extended attribute that only root may write
// on a read-only file. False when that fails.
bool setFileMarks(const std::filesystem::path& path, std::uint32_t marks);
#endif

// The system's codes for the file failures the suites expect or inject:
// errno values here, GetLastError() codes on Windows (as numbers, so no
// <windows.h> comes with them), so one table of cases serves both.
namespace systemCode {
#ifdef _WIN32
constexpr int NoSuchFile = 2;      // ERROR_FILE_NOT_FOUND
constexpr int NoSuchFolder = 3;    // ERROR_PATH_NOT_FOUND
constexpr int NotAFolder = 3;      // a file on the way where a folder belongs
constexpr int IsAFolder = 336;     // ERROR_DIRECTORY_NOT_SUPPORTED
constexpr int AccessDenied = 5;    // ERROR_ACCESS_DENIED
constexpr int Refused = 32;        // ERROR_SHARING_VIOLATION
constexpr int ReadOnlyDisk = 19;   // ERROR_WRITE_PROTECT
constexpr int DiskFull = 112;      // ERROR_DISK_FULL
constexpr int OverQuota = 1295;    // ERROR_DISK_QUOTA_EXCEEDED
constexpr int TooLarge = 223;      // ERROR_FILE_TOO_LARGE
constexpr int DeviceError = 1117;  // ERROR_IO_DEVICE
constexpr int Busy = 170;          // ERROR_BUSY
#else
constexpr int NoSuchFile = ENOENT;
constexpr int NoSuchFolder = ENOENT;
constexpr int NotAFolder = ENOTDIR;
constexpr int IsAFolder = EISDIR;
constexpr int AccessDenied = EACCES;
constexpr int Refused = EPERM;
constexpr int ReadOnlyDisk = EROFS;
constexpr int DiskFull = ENOSPC;
constexpr int OverQuota = EDQUOT;
constexpr int TooLarge = EFBIG;
constexpr int DeviceError = EIO;
constexpr int Busy = EBUSY;
#endif
} // namespace systemCode
