#include <doctest/doctest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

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
struct StringMaker<Bytes>
{
    static String convert(const Bytes& bytes)
    {
        std::string text = std::to_string(bytes.size()) + " bytes {";
        for (std::size_t i = 0; i < bytes.size() && i < 16; ++i)
            text += (i ? " " : "") + std::to_string(bytes[i]);
        return (text + (bytes.size() > 16 ? " ...}" : "}")).c_str();
    }
};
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

// Every step of a save, in the order a save takes them.
constexpr WriteStep kSteps[] = {
    WriteStep::BackupOpen, WriteStep::BackupWrite, WriteStep::BackupCommit,
    WriteStep::BackupSyncFolder, WriteStep::SaveOpen, WriteStep::SaveWrite,
    WriteStep::SaveFlush, WriteStep::SaveCommit, WriteStep::SaveSyncFolder,
};

const char* stepName(WriteStep step)
{
    static const char* const names[] = {
        "BackupOpen", "BackupWrite", "BackupCommit", "BackupSyncFolder", "SaveOpen",
        "SaveWrite",  "SaveFlush",   "SaveCommit",   "SaveSyncFolder",
    };
    return names[static_cast<int>(step)];
}

// Whether a save that stops at the step has already renamed the new backup,
// or the new save, into place.
bool backupInPlace(WriteStep step)
{
    return step > WriteStep::BackupCommit;
}
bool saveInPlace(WriteStep step)
{
    return step > WriteStep::SaveCommit;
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
    return backupInPlace(step) ? kSaveContext : kBackupContext;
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
void failAt(WriteStep step, int errnoValue)
{
    setWriteFaultHook([step, errnoValue](WriteStep at) {
        return at == step ? systemError(errnoValue) : FileError{};
    });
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
        int errnoValue;
        int number;
    };
    const Case cases[] = {
        {ENOENT, 53}, {ENOTDIR, 76}, {ENAMETOOLONG, 76}, {ELOOP, 76}, {EACCES, 70},
        {EPERM, 70},  {EROFS, 70},   {ETXTBSY, 70},      {ENOSPC, 61}, {EDQUOT, 61},
        {EFBIG, 61},  {EIO, 57},     {EBUSY, 75},        {EISDIR, 75}, {EEXIST, 75},
    };
    for (const Case& c : cases) {
        CAPTURE(c.errnoValue);
        const FileError error = systemError(c.errnoValue);
        CHECK(error.number == c.number);
        CHECK(error.reason == std::strerror(c.errnoValue));
    }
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
    CHECK(errorOf([&] { writeSaveWithBackup(pathOf(save), image); }) == 0);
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
    struct Case
    {
        WriteStep step;
        int errnoValue;
        int number;
    };
    const Case cases[] = {
        {WriteStep::BackupOpen, EACCES, 70},      {WriteStep::BackupWrite, ENOSPC, 61},
        {WriteStep::BackupCommit, EIO, 57},       {WriteStep::BackupSyncFolder, EIO, 57},
        {WriteStep::SaveOpen, EROFS, 70},         {WriteStep::SaveOpen, ENOENT, 53},
        {WriteStep::SaveWrite, ENOSPC, 61},       {WriteStep::SaveFlush, EIO, 57},
        {WriteStep::SaveCommit, EBUSY, 75},       {WriteStep::SaveSyncFolder, EIO, 57},
        {WriteStep::SaveSyncFolder, ENOSPC, 61},
    };
    for (const Case& c : cases) {
        CAPTURE(stepName(c.step));
        CAPTURE(c.errnoValue);
        ScratchDir dir;
        const fs::path save = dir / "pilot.iff";
        const fs::path backup = dir / "pilot.BKP";
        const Bytes old = makeFile(900);
        const Bytes earlierBackup(40, 0x42);
        REQUIRE(writeFileBytes(save, old));
        REQUIRE(writeFileBytes(backup, earlierBackup));
        Bytes image(old.begin(), old.begin() + 600);
        image[201] = 3;

        FaultGuard guard;
        failAt(c.step, c.errnoValue);
        std::string description;
        CHECK(errorOf([&] { writeSaveWithBackup(pathOf(save), image); }, &description) == c.number);

        CHECK(fileBytes(save) == (saveInPlace(c.step) ? overlaid(old, image) : old));
        CHECK(fileBytes(backup) == (backupInPlace(c.step) ? old : earlierBackup));
        CHECK(folderEntries(dir.path()) == Names{"pilot.BKP", "pilot.iff"});
        const fs::path failing = isFolderSync(c.step) ? fs::canonical(dir.path())
            : backupInPlace(c.step)                   ? save
                                                      : backup;
        CHECK(description
              == std::strerror(c.errnoValue) + std::string(": ") + failing.string() + " ("
                  + contextOf(c.step) + ")");
    }
}

// Saves again and again with an edited image; most saves fail at a random
// step with a random system error. A failed save must leave the save and
// the earlier backup exactly as they were and no stray file, and the next
// save must still work.
TEST_CASE("random failures across many saves never lose a file")
{
    struct InjectedError
    {
        int errnoValue;
        int number;
    };
    const InjectedError errors[] = {
        {EIO, 57},   {ENOSPC, 61}, {EDQUOT, 61}, {EFBIG, 61}, {EACCES, 70},
        {EPERM, 70}, {EROFS, 70},  {EBUSY, 75},  {ENOENT, 53},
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
                failAt(step, error.errnoValue);
            else
                setWriteFaultHook({});

            std::string description;
            const int number = errorOf([&] { writeSaveWithBackup(pathOf(save), image); }, &description);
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
                    : backupInPlace(step)                   ? save
                                                            : backup;
                CHECK(description.rfind(std::strerror(error.errnoValue) + std::string(": ") + failing.string() + " (", 0) == 0);
            }
            Names expected{"pilot.iff"};
            if (fs::exists(backup))
                expected.insert(expected.begin(), "pilot.BKP");
            CHECK(folderEntries(dir.path()) == expected);
        }
        CHECK(failures > 20);
    }
}

#ifndef _WIN32
// A child process saves and dies part-way without any clean-up, as a
// crash or a power cut would leave it. The save file must then be whole:
// either the old one or the new one, never a mix or a shorter file; the
// backup likewise; and the next save must work.
TEST_CASE("a crash part-way leaves the old or the new file whole")
{
    constexpr int kDied = 42;
    constexpr int kSurvived = 43;
    std::vector<std::optional<WriteStep>> crashes(std::begin(kSteps), std::end(kSteps));
    crashes.push_back(std::nullopt); // right after the save

    for (const std::optional<WriteStep> crashAt : crashes) {
        CAPTURE(crashAt ? stepName(*crashAt) : "after the save");
        ScratchDir dir;
        const fs::path save = dir / "pilot.iff";
        const fs::path backup = dir / "pilot.BKP";
        const Bytes old = makeFile(1500);
        const Bytes earlierBackup(64, 0x5a);
        REQUIRE(writeFileBytes(save, old));
        REQUIRE(writeFileBytes(backup, earlierBackup));
        Bytes image(old.begin(), old.begin() + 1200); // the file grew since it was read
        for (std::size_t i = 0; i < image.size(); i += 3)
            image[i] = std::uint8_t(255 - image[i]);
        const Bytes fresh = overlaid(old, image);

        std::fflush(nullptr);
        const pid_t child = ::fork();
        REQUIRE(child >= 0);
        if (child == 0) {
            if (crashAt) {
                setWriteFaultHook([at = *crashAt](WriteStep step) {
                    if (step == at)
                        ::_exit(kDied);
                    return FileError{};
                });
            }
            const int number = errorOf([&] { writeSaveWithBackup(pathOf(save), image); });
            ::_exit(!crashAt && number == 0 ? kDied : kSurvived);
        }
        int status = 0;
        REQUIRE(::waitpid(child, &status, 0) == child);
        REQUIRE(WIFEXITED(status));
        REQUIRE(WEXITSTATUS(status) == kDied);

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

        // The player starts again and saves the same edits.
        CHECK(errorOf([&] { writeSaveWithBackup(pathOf(save), image); }) == 0);
        CHECK(fileBytes(save) == fresh);
        CHECK(fileBytes(backup) == (saved ? fresh : old));
    }
}
#endif
