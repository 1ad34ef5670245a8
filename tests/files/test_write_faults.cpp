#include <doctest/doctest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "doctest_bytes.h"
#include "error_of.h"
#include "files/file_access.h"
#include "files/save_file.h"
#include "scratch_dir.h"

using namespace pilotedit;
using namespace pilotedit::files;
namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using Names = std::vector<std::string>;

namespace doctest {
template <>
struct StringMaker<std::optional<Bytes>>
{
    static String convert(const std::optional<Bytes>& bytes)
    {
        return bytes ? StringMaker<Bytes>::convert(*bytes) : String("missing");
    }
};
} // namespace doctest

namespace {

// Every step of a save, in the order a save takes them: the new save is
// complete and flushed before the old backup is replaced.
constexpr WriteStep kSteps[] = {
    WriteStep::SaveOpen, WriteStep::SaveWrite, WriteStep::SaveFlush,
    WriteStep::BackupOpen, WriteStep::BackupWrite, WriteStep::BackupCommit,
    WriteStep::BackupSyncFolder, WriteStep::SaveCommit, WriteStep::SaveSyncFolder,
};

const char* stepName(WriteStep step)
{
    static const char* const names[] = {
        "BackupOpen", "BackupWrite", "BackupCommit", "BackupSyncFolder", "SaveOpen",
        "SaveWrite",  "SaveFlush",   "SaveCommit",   "SaveSyncFolder",
    };
    return names[static_cast<int>(step)];
}

bool isSaveStep(WriteStep step)
{
    return step >= WriteStep::SaveOpen && step <= WriteStep::SaveSyncFolder;
}

// Whether a save that stops at the step has already renamed the new backup,
// or the new save, into place.
bool after(WriteStep step, WriteStep earlier)
{
    const auto position = [](WriteStep s) { return std::find(std::begin(kSteps), std::end(kSteps), s); };
    return position(step) > position(earlier);
}
bool backupInPlace(WriteStep step)
{
    return after(step, WriteStep::BackupCommit);
}
bool saveInPlace(WriteStep step)
{
    return after(step, WriteStep::SaveCommit);
}
bool isFolderSync(WriteStep step)
{
    return step == WriteStep::BackupSyncFolder || step == WriteStep::SaveSyncFolder;
}

const std::string kBackupContext = "while writing the backup";
const std::string kSaveContext = "while saving";
const std::string kBackupSyncContext =
    "while writing the backup: the folder could not be flushed to disk, so the new backup may "
    "be lost in a power cut; the save was not written";
const std::string kSaveSyncContext =
    "after saving: the save was written, but its folder could not be flushed to disk, so a "
    "power cut may still bring back the old file";

std::string contextOf(WriteStep step)
{
    if (step == WriteStep::BackupSyncFolder)
        return kBackupSyncContext;
    if (step == WriteStep::SaveSyncFolder)
        return kSaveSyncContext;
    return isSaveStep(step) ? kSaveContext : kBackupContext;
}

// The file's bytes, or nullopt when it is not there.
std::optional<Bytes> contentOf(const fs::path& path)
{
    if (!fs::exists(path))
        return std::nullopt;
    return fileBytes(path);
}

Path pathOf(const fs::path& path)
{
    return Path(path.native());
}

// A file whose bytes differ from their neighbours.
Bytes makeFile(std::size_t size)
{
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
    return bytes;
}

int randomIn(std::mt19937& random, int low, int high)
{
    return std::uniform_int_distribution<int>(low, high)(random);
}

Bytes randomBytes(std::mt19937& random, std::size_t size)
{
    Bytes bytes(size);
    for (auto& b : bytes)
        b = static_cast<std::uint8_t>(randomIn(random, 0, 255));
    return bytes;
}

// What a successful save leaves: the image's bytes over the start of the
// file, and the file's tail beyond them kept.
Bytes overlaid(Bytes file, const Bytes& image)
{
    if (file.size() < image.size())
        file.resize(image.size());
    std::copy(image.begin(), image.end(), file.begin());
    return file;
}

// Fails the given step with the given system error; nothing else.
void failAt(WriteStep step, int code)
{
    setWriteFaultHook([step, code](WriteStep at) { return at == step ? systemError(code) : FileError{}; });
}

// The start of the description of a failure on a name.
std::string failurePrefix(int code, const fs::path& name)
{
    return systemError(code).reason + ": " + name.u8string() + " (";
}

struct FaultGuard
{
    ~FaultGuard() { setWriteFaultHook({}); }
};

} // namespace

TEST_CASE("system errors keep their classic numbers and the system's text")
{
    struct Case
    {
        int code;
        int number;
    };
#ifdef _WIN32
    const Case cases[] = {
        {ERROR_FILE_NOT_FOUND, 53},   {ERROR_PATH_NOT_FOUND, 76},     {ERROR_DIRECTORY, 76},
        {ERROR_INVALID_DRIVE, 76},    {ERROR_BAD_NETPATH, 76},        {ERROR_FILENAME_EXCED_RANGE, 76},
        {ERROR_ACCESS_DENIED, 70},    {ERROR_SHARING_VIOLATION, 70},  {ERROR_LOCK_VIOLATION, 70},
        {ERROR_WRITE_PROTECT, 70},    {ERROR_DISK_FULL, 61},          {ERROR_HANDLE_DISK_FULL, 61},
        {ERROR_FILE_TOO_LARGE, 61},   {1295, 61}, // ERROR_DISK_QUOTA_EXCEEDED
        {ERROR_NOT_READY, 57},        {ERROR_CRC, 57},                {ERROR_GEN_FAILURE, 57},
        {ERROR_IO_DEVICE, 57},        {ERROR_DEVICE_NOT_CONNECTED, 57}, {ERROR_BUSY, 75},
        {ERROR_FILE_EXISTS, 75},      {ERROR_INVALID_NAME, 75},       {336, 75}, // a folder as a file
        {0x7fff, 75},
    };
    for (const Case& c : cases) {
        CAPTURE(c.code);
        const FileError error = systemError(c.code);
        CHECK(error.number == c.number);
        // The words are the system's (and Wine's differ): one line that
        // the name can follow.
        REQUIRE(!error.reason.empty());
        CHECK(error.reason.find_first_of("\r\n") == std::string::npos);
        CHECK(std::string(" .").find(error.reason.back()) == std::string::npos);
    }
    CHECK(systemError(0x7fff).reason.find("32767") != std::string::npos);
#else
    const Case cases[] = {
        {ENOENT, 53}, {ENOTDIR, 76}, {ENAMETOOLONG, 76}, {ELOOP, 76}, {EACCES, 70},
        {EPERM, 70},  {EROFS, 70},   {ETXTBSY, 70},      {ENOSPC, 61}, {EDQUOT, 61},
        {EFBIG, 61},  {EIO, 57},     {EBUSY, 75},        {EISDIR, 75}, {EEXIST, 75},
    };
    for (const Case& c : cases) {
        CAPTURE(c.code);
        const FileError error = systemError(c.code);
        CHECK(error.number == c.number);
        CHECK(error.reason == std::strerror(c.code));
    }
#endif
}

// Each folder is synced only after its file was renamed into place.
TEST_CASE("a save takes every step once, in order")
{
    ScratchDir dir;
    const fs::path save = dir / "pilot.iff";
    const fs::path backup = dir / "pilot.BKP";
    const Bytes old = makeFile(300);
    const Bytes image(300, 9);
    REQUIRE(writeFileBytes(save, old));
    FaultGuard guard;
    std::vector<WriteStep> seen;
    std::vector<std::optional<Bytes>> backupSeen;
    std::vector<std::optional<Bytes>> saveSeen;
    setWriteFaultHook([&](WriteStep step) {
        seen.push_back(step);
        backupSeen.push_back(contentOf(backup));
        saveSeen.push_back(contentOf(save));
        return FileError{};
    });
    CHECK(errorOf([&] { writeSaveWithBackup(pathOf(save), image, old); }) == 0);
    REQUIRE(seen == std::vector<WriteStep>(std::begin(kSteps), std::end(kSteps)));
    for (std::size_t i = 0; i < seen.size(); ++i) {
        CAPTURE(stepName(seen[i]));
        CHECK(backupSeen[i] == (backupInPlace(seen[i]) ? std::optional<Bytes>(old) : std::nullopt));
        CHECK(saveSeen[i] == (seen[i] == WriteStep::SaveSyncFolder ? image : old));
    }
}

// A failed step fails the save with the step's error, names what failed
// and leaves every file as the steps before it left them, with no stray
// temporary file.
TEST_CASE("a step that fails leaves the files whole and says what was done")
{
    using namespace systemCode;
    struct Case
    {
        WriteStep step;
        int code;
        int number;
    };
    const Case cases[] = {
        {WriteStep::BackupOpen, AccessDenied, 70},  {WriteStep::BackupWrite, DiskFull, 61},
        {WriteStep::BackupCommit, DeviceError, 57}, {WriteStep::BackupSyncFolder, DeviceError, 57},
        {WriteStep::SaveOpen, ReadOnlyDisk, 70},    {WriteStep::SaveOpen, NoSuchFile, 53},
        {WriteStep::SaveWrite, DiskFull, 61},       {WriteStep::SaveFlush, DeviceError, 57},
        {WriteStep::SaveCommit, Busy, 75},          {WriteStep::SaveSyncFolder, DeviceError, 57},
        {WriteStep::SaveSyncFolder, DiskFull, 61},
    };
    for (const Case& c : cases) {
        CAPTURE(stepName(c.step));
        CAPTURE(c.code);
        const Bytes old = makeFile(900);
        const Bytes earlierBackup(40, 0x42);
        const SaveAndBackup files(old, earlierBackup);
        const ScratchDir& dir = files.dir;
        const fs::path& save = files.save;
        const fs::path& backup = files.backup;
        Bytes image(old.begin(), old.begin() + 600);
        image[201] = 3;

        FaultGuard guard;
        failAt(c.step, c.code);
        std::string description;
        CHECK(errorOf([&] { writeSaveWithBackup(pathOf(save), image, old); }, &description) == c.number);

        CHECK(fileBytes(save) == (saveInPlace(c.step) ? overlaid(old, image) : old));
        CHECK(fileBytes(backup) == (backupInPlace(c.step) ? old : earlierBackup));
        CHECK(folderEntries(dir.path()) == Names{"pilot.BKP", "pilot.iff"});
        const fs::path failing = isFolderSync(c.step) ? fs::canonical(dir.path())
            : isSaveStep(c.step)                      ? save
                                                      : backup;
        CHECK(description == failurePrefix(c.code, failing) + contextOf(c.step) + ")");
    }
}

// Saves again and again with an edited image; most saves fail at a random
// step with a random system error. A failed save must leave the save and
// the earlier backup exactly as they were and no stray file, and the next
// save must still work.
TEST_CASE("random failures across many saves never lose a file")
{
    using namespace systemCode;
    struct InjectedError
    {
        int code;
        int number;
    };
    const InjectedError errors[] = {
        {DeviceError, 57}, {DiskFull, 61}, {OverQuota, 61}, {TooLarge, 61}, {AccessDenied, 70},
        {Refused, 70},     {ReadOnlyDisk, 70}, {Busy, 75},  {NoSuchFile, 53},
    };
    for (const unsigned seed : {1u, 2u, 3u}) {
        CAPTURE(seed);
        std::mt19937 random(seed);
        ScratchDir dir;
        const fs::path save = dir / "pilot.iff";
        const fs::path backup = dir / "pilot.BKP";
        REQUIRE(writeFileBytes(save, randomBytes(random, std::size_t(randomIn(random, 1, 1999)))));
        Bytes image = readSave(pathOf(save), 2000);
        FaultGuard guard;
        int failures = 0;
        for (int round = 0; round < 60; ++round) {
            CAPTURE(round);
            // Now and then the game grows the file, or the player removes the backup.
            if (Bytes now = fileBytes(save); now.size() < 1999 && randomIn(random, 0, 5) == 0) {
                const Bytes tail = randomBytes(random, std::size_t(randomIn(random, 1, 1999 - int(now.size()))));
                now.insert(now.end(), tail.begin(), tail.end());
                REQUIRE(writeFileBytes(save, now));
            }
            if (randomIn(random, 0, 7) == 0)
                fs::remove(backup);
            for (int i = randomIn(random, 1, 4); i > 0; --i)
                image[std::size_t(randomIn(random, 0, int(image.size()) - 1))] = std::uint8_t(randomIn(random, 0, 255));

            const Bytes before = fileBytes(save);
            const std::optional<Bytes> backupBefore = contentOf(backup);
            const bool fail = randomIn(random, 0, 3) != 0;
            const WriteStep step = kSteps[randomIn(random, 0, int(std::size(kSteps)) - 1)];
            const InjectedError error = errors[randomIn(random, 0, int(std::size(errors)) - 1)];
            CAPTURE(fail);
            CAPTURE(stepName(step));
            if (fail)
                failAt(step, error.code);
            else
                setWriteFaultHook({});

            std::string description;
            const int number = errorOf([&] { writeSaveWithBackup(pathOf(save), image, before); }, &description);
            if (!fail) {
                CHECK(number == 0);
                CHECK(fileBytes(save) == overlaid(before, image));
                CHECK(contentOf(backup) == before);
            } else {
                ++failures;
                CHECK(number == error.number);
                CHECK(fileBytes(save) == (saveInPlace(step) ? overlaid(before, image) : before));
                CHECK(contentOf(backup) == (backupInPlace(step) ? std::optional<Bytes>(before) : backupBefore));
                const fs::path failing = isFolderSync(step) ? fs::canonical(dir.path())
                    : isSaveStep(step)                      ? save
                                                            : backup;
                CHECK(description.rfind(failurePrefix(error.code, failing), 0) == 0);
            }
            Names expected{"pilot.iff"};
            if (fs::exists(backup))
                expected.insert(expected.begin(), "pilot.BKP");
            CHECK(folderEntries(dir.path()) == expected);
        }
        CHECK(failures > 20);
    }
}

// A child process saves and dies part-way without any clean-up, as a
// crash or a power cut would leave it. The save file must then be whole:
// either the old one or the new one, never a mix or a shorter file; the
// backup likewise; and the next save must work.
namespace {

constexpr int kDied = 42;
constexpr int kSurvived = 43;

// The file and the edit a crashing save starts from; the child computes
// them again.
Bytes crashOld()
{
    return makeFile(1500);
}

Bytes crashImage()
{
    const Bytes old = crashOld();
    Bytes image(old.begin(), old.begin() + 1200); // the file grew since it was read
    for (std::size_t i = 0; i < image.size(); i += 3)
        image[i] = std::uint8_t(255 - image[i]);
    return image;
}

// Ends the process at once: no destructor, no clean-up of any file.
[[noreturn]] void die(int status)
{
#ifdef _WIN32
    ::TerminateProcess(::GetCurrentProcess(), static_cast<UINT>(status));
#endif
    ::_exit(status);
}

// The child's part: saves and dies at the step, or right after the save.
[[noreturn]] void saveAndDie(const fs::path& save, std::optional<WriteStep> crashAt)
{
    if (crashAt) {
        setWriteFaultHook([at = *crashAt](WriteStep step) {
            if (step == at)
                die(kDied);
            return FileError{};
        });
    }
    const int number = errorOf([&] { writeSaveWithBackup(pathOf(save), crashImage(), crashOld()); });
    die(!crashAt && number == 0 ? kDied : kSurvived);
}

#ifdef _WIN32
// Windows cannot fork: the child is this program again, running only the
// case below, told what to do through its environment.
int saveInChild(const fs::path& save, std::optional<WriteStep> crashAt)
{
    ::SetEnvironmentVariableW(L"PILOTEDIT_CRASH_SAVE", save.c_str());
    ::SetEnvironmentVariableW(L"PILOTEDIT_CRASH_STEP",
                              crashAt ? std::to_wstring(static_cast<int>(*crashAt)).c_str() : L"after");
    std::wstring self(32768, L'\0');
    self.resize(::GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size())));
    std::wstring commandLine = L"\"" + self + L"\" --no-skip \"--test-case=a save that crashes*\"";
    STARTUPINFOW startup {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION child {};
    std::fflush(nullptr);
    if (!::CreateProcessW(self.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                          &child))
        return -1;
    ::WaitForSingleObject(child.hProcess, INFINITE);
    DWORD status = 0;
    ::GetExitCodeProcess(child.hProcess, &status);
    ::CloseHandle(child.hThread);
    ::CloseHandle(child.hProcess);
    return static_cast<int>(status);
}
#else
int saveInChild(const fs::path& save, std::optional<WriteStep> crashAt)
{
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0)
        return -1;
    if (child == 0)
        saveAndDie(save, crashAt);
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}
#endif

} // namespace

#ifdef _WIN32
TEST_CASE("a save that crashes, run as the child of the crash case" * doctest::skip())
{
    const char* save = std::getenv("PILOTEDIT_CRASH_SAVE");
    const char* step = std::getenv("PILOTEDIT_CRASH_STEP");
    REQUIRE(save);
    REQUIRE(step);
    std::optional<WriteStep> crashAt;
    if (std::string(step) != "after")
        crashAt = static_cast<WriteStep>(std::atoi(step));
    saveAndDie(fs::u8path(save), crashAt);
}
#endif

TEST_CASE("a crash part-way leaves the old or the new file whole")
{
    std::vector<std::optional<WriteStep>> crashes(std::begin(kSteps), std::end(kSteps));
    crashes.push_back(std::nullopt); // right after the save

    for (const std::optional<WriteStep> crashAt : crashes) {
        CAPTURE(crashAt ? stepName(*crashAt) : "after the save");
        const Bytes old = crashOld();
        const Bytes earlierBackup(64, 0x5a);
        const SaveAndBackup files(old, earlierBackup);
        const ScratchDir& dir = files.dir;
        const fs::path& save = files.save;
        const fs::path& backup = files.backup;
        const Bytes image = crashImage();
        const Bytes fresh = overlaid(old, image);

        REQUIRE(saveInChild(save, crashAt) == kDied);

        const bool saved = !crashAt || saveInPlace(*crashAt);
        const bool backupDone = saved || backupInPlace(*crashAt);
        CHECK(fileBytes(save) == (saved ? fresh : old));
        CHECK(fileBytes(backup) == (backupDone ? old : earlierBackup));
        // A crash may leave its unfinished temporary file beside the save,
        // but nothing else.
        for (const std::string& name : folderEntries(dir.path())) {
            CAPTURE(name);
            CHECK((name == "pilot.iff" || name == "pilot.BKP" || name.rfind("pilot.iff.", 0) == 0
                   || name.rfind("pilot.BKP.", 0) == 0));
        }

        // The player starts again, reads what the crash left and saves the
        // same edits.
        CHECK(errorOf([&] { writeSaveWithBackup(pathOf(save), image, saved ? fresh : old); }) == 0);
        CHECK(fileBytes(save) == fresh);
        CHECK(fileBytes(backup) == (saved ? fresh : old));
    }
}
