/*
 * Tests of swapWithBackup, which trades the contents of a save and its backup under their own
 * names and refuses, leaving both as they were, when either is missing, the backup's name is the
 * save's, or an earlier swap's aside copy remains. Faults installs a write-fault hook that records
 * every WriteStep and fails or throws at one of them; stepsOfASwap collects the steps of an
 * unfailed swap so each can be broken in turn. After any failure or crash both contents must
 * survive under the save's, the backup's or the aside name.
 */
#include <doctest/doctest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

#include "doctest_bytes.h"
#include "error_of.h"
#include "files/file_access.h"
#include "files/restore.h"
#include "scratch_dir.h"

using namespace pilotedit;
using namespace pilotedit::files;
namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

namespace {

Path pathOf(const fs::path& p)
{
    return Path(p.native());
}

const Bytes kSave(300, 0x11);
const Bytes kBackup(200, 0x22);

// A save and its backup, each with its own content.
struct Pair : SaveAndBackup
{
    // Defaults to pilot.iff and pilot.BKP; other pairs of names test names the swap must refuse or
    // keep spelled as created.
    Pair(const std::string& name = "pilot.iff", const std::string& backupName = "pilot.BKP")
        : SaveAndBackup(kSave, kBackup, name, backupName)
    {
    }
    // The aside name the swap keeps the save's content under while it works; a finished swap
    // leaves no file there, and one that cannot put the save back leaves the save's content in it.
    fs::path aside() const { return fs::path(restoreTemporaryName(pathOf(save)).native()); }
};

// Injects one failure, or a crash, at one step; records the steps seen.
struct Faults
{
    // Installs the hook at once, so the object must outlive the call under test, and no two may be
    // alive together, since the destructor clears whichever hook is then installed.
    explicit Faults(std::optional<WriteStep> at, bool crash = false)
    {
        setWriteFaultHook([=](WriteStep step) -> FileError {
            // seen is static and the hook never clears it, so stepsOfASwap clears it before its
            // swap.
            seen.push_back(step);
            if (at && step == *at) {
                // A crash throws Crash, which the tests expect to escape the swap, instead of
                // returning a failure.
                if (crash)
                    throw Crash{};
                return {ErrorNumber::DiskFull, "No space left on device"};
            }
            return {};
        });
    }
    ~Faults() { setWriteFaultHook({}); }
    struct Crash
    {
    };
    static inline std::vector<WriteStep> seen;
};

// Every step a swap takes, as the hook sees them, when nothing fails.
std::vector<WriteStep> stepsOfASwap()
{
    // Clearing after the hook is installed and before the swap leaves only this swap's steps, in
    // the order the hook saw them; the REQUIRE stops every caller if an unfailed swap does not
    // succeed.
    Pair pair;
    Faults none(std::nullopt);
    Faults::seen.clear();
    REQUIRE(errorOf([&] { swapWithBackup(pathOf(pair.save)); }) == 0);
    return Faults::seen;
}

} // namespace

TEST_CASE("the save and its backup swap, and a second swap undoes the first")
{
    Pair pair;
    CHECK(errorOf([&] { swapWithBackup(pathOf(pair.save)); }) == 0);
    CHECK(fileBytes(pair.save) == kBackup);
    CHECK(fileBytes(pair.backup) == kSave);
    CHECK(errorOf([&] { swapWithBackup(pathOf(pair.save)); }) == 0);
    CHECK(fileBytes(pair.save) == kSave);
    CHECK(fileBytes(pair.backup) == kBackup);
    // Only the two names remain after two swaps, so neither left its aside copy behind.
    CHECK(folderEntries(pair.dir.path()) == std::vector<std::string>{"pilot.BKP", "pilot.iff"});
}

TEST_CASE("a swap is refused with both files as they were")
{
    SUBCASE("no backup")
    {
        Pair pair;
        fs::remove(pair.backup);
        std::string description;
        CHECK(errorOf([&] { swapWithBackup(pathOf(pair.save)); }, &description) == 53);
        CHECK(description.find("no backup") != std::string::npos);
        CHECK(fileBytes(pair.save) == kSave);
    }
    SUBCASE("no save")
    {
        Pair pair;
        fs::remove(pair.save);
        CHECK(errorOf([&] { swapWithBackup(pathOf(pair.save)); }) == 53);
        CHECK(fileBytes(pair.backup) == kBackup);
    }
    // The backup name of pilot.bkp is pilot.BKP, which differs only in letter case; the swap
    // refuses with 321 even where the disk keeps them as two files.
    SUBCASE("the backup's name is the save itself")
    {
        Pair pair("pilot.bkp", "pilot.BKP");
        std::string description;
        CHECK(errorOf([&] { swapWithBackup(pathOf(pair.save)); }, &description) == 321);
        CHECK(description.find("would overwrite the save itself") != std::string::npos);
    }
    // A file at the aside name means an earlier swap stopped part-way; the swap refuses with 58,
    // names it in the description, and leaves all three files as they are.
    SUBCASE("an aside copy left by a swap that did not finish")
    {
        Pair pair;
        const Bytes left(10, 0x33);
        REQUIRE(writeFileBytes(pair.aside(), left));
        std::string description;
        CHECK(errorOf([&] { swapWithBackup(pathOf(pair.save)); }, &description) == 58);
        CHECK(description.find("pilot.iff.restoring") != std::string::npos);
        CHECK(fileBytes(pair.aside()) == left);
        CHECK(fileBytes(pair.save) == kSave);
        CHECK(fileBytes(pair.backup) == kBackup);
    }
}

// A failure before the backup's name holds the save's content puts the
// save's own back; one after it (the last flush) leaves the swap done.
TEST_CASE("a failure at any step of the swap leaves both files whole")
{
    const std::vector<WriteStep> steps = stepsOfASwap();
    // At least eight steps, so a hook the swap never called cannot make the loop below pass by
    // running no cases.
    REQUIRE(steps.size() >= 8);
    for (const WriteStep step : steps) {
        CAPTURE(int(step));
        Pair pair;
        Faults fault(step);
        std::string description;
        CHECK(errorOf([&] { swapWithBackup(pathOf(pair.save)); }, &description) == 61);
        // Only a failure in one of these two folder syncs leaves the swap done; at any other step
        // both files hold what they held before, and every step reports 61.
        const bool swapped = step == WriteStep::RestoreBackupSyncFolder || step == WriteStep::RestoreSyncFolder;
        CHECK(fileBytes(pair.save) == (swapped ? kBackup : kSave));
        CHECK(fileBytes(pair.backup) == (swapped ? kSave : kBackup));
        CHECK(folderEntries(pair.dir.path()) == std::vector<std::string>{"pilot.BKP", "pilot.iff"});
    }
}

// The save's content cannot be written back either: the description says
// where each version is, and the aside copy stays.
TEST_CASE("a swap that cannot put the save back says which file holds which version")
{
    // For each of these steps the hook also fails RestorePutBack, so the save's content cannot be
    // written back: the save name keeps the backup's content, the backup name is unchanged and the
    // aside name keeps the save's content.
    for (const WriteStep step : {WriteStep::RestoreSaveSyncFolder, WriteStep::RestoreBackupOpen,
                                 WriteStep::RestoreBackupWrite}) {
        CAPTURE(int(step));
        Pair pair;
        setWriteFaultHook([step](WriteStep at) -> FileError {
            if (at == step || at == WriteStep::RestorePutBack)
                return {ErrorNumber::DiskFull, "No space left on device"};
            return {};
        });
        std::string description;
        const int number = errorOf([&] { swapWithBackup(pathOf(pair.save)); }, &description);
        setWriteFaultHook({});
        CHECK(number == 61);
        CHECK(fileBytes(pair.save) == kBackup);
        CHECK(fileBytes(pair.backup) == kBackup);
        CHECK(fileBytes(pair.aside()) == kSave);
        CHECK(description.find("Nothing is lost: " + pair.save.u8string() + " holds the backup's version, the save's own is in "
                               + pair.aside().u8string() + " and " + pair.backup.u8string() + " is unchanged")
              != std::string::npos);
    }
}

TEST_CASE("a crash at any step of the swap leaves both contents on disk")
{
    for (const WriteStep step : stepsOfASwap()) {
        CAPTURE(int(step));
        Pair pair;
        {
            // Scoped so the hook is gone before the files are inspected and before the follow-up
            // swap below.
            Faults crash(step, true);
            CHECK_THROWS_AS(swapWithBackup(pathOf(pair.save)), Faults::Crash);
        }
        // Each content under one of the three names.
        std::vector<Bytes> found;
        // Any of the three names may be missing after a crash, so each is read only if it exists.
        for (const fs::path& name : {pair.save, pair.backup, pair.aside()}) {
            if (fs::exists(name))
                found.push_back(fileBytes(name));
        }
        // At least one copy of each content, wherever it ended up; duplicates are allowed.
        CHECK(std::count(found.begin(), found.end(), kSave) >= 1);
        CHECK(std::count(found.begin(), found.end(), kBackup) >= 1);
        // Left part-way, the next swap is refused rather than guess.
        if (fs::exists(pair.aside()))
            CHECK(errorOf([&] { swapWithBackup(pathOf(pair.save)); }) == 58);
    }
}

// exFAT through FUSE: no links, no unnamed temporary files, and a rename
// exchange that some versions only pretend to do; the swap needs none.
TEST_CASE("on a case-insensitive disk the swap trades contents" * doctest::skip())
{
    // Skipped by default; runs only when the variable names a folder on such a disk.
    const char* mounted = std::getenv("PILOTEDIT_CASE_INSENSITIVE_DIR");
    REQUIRE_MESSAGE(mounted, "set PILOTEDIT_CASE_INSENSITIVE_DIR to a folder on such a disk");
    const fs::path folder = fs::path(mounted) / "restore";
    fs::create_directories(folder);
    const fs::path save = folder / "pilot.iff";
    const fs::path backup = folder / "pilot.BKP";
    REQUIRE(writeFileBytes(save, kSave));
    REQUIRE(writeFileBytes(backup, kBackup));
    CHECK(errorOf([&] { swapWithBackup(pathOf(save)); }) == 0);
    CHECK(fileBytes(save) == kBackup);
    CHECK(fileBytes(backup) == kSave);
    CHECK(folderEntries(folder) == std::vector<std::string>{"pilot.BKP", "pilot.iff"});
    // A failure in the middle still puts everything back.
    Faults fault(WriteStep::RestoreBackupWrite);
    CHECK(errorOf([&] { swapWithBackup(pathOf(save)); }) == 61);
    CHECK(fileBytes(save) == kBackup);
    CHECK(fileBytes(backup) == kSave);
    CHECK(folderEntries(folder) == std::vector<std::string>{"pilot.BKP", "pilot.iff"});
}

#ifdef _WIN32
namespace {

constexpr DWORD kMarks = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_READONLY;

DWORD marksOf(const fs::path& path)
{
    // On failure GetFileAttributesW returns INVALID_FILE_ATTRIBUTES, all bits set, so a missing
    // file reads as all three marks and fails any check against fewer.
    return ::GetFileAttributesW(path.c_str()) & kMarks;
}

} // namespace

TEST_CASE("each name keeps its marks and its spelling through a swap")
{
    struct Case
    {
        const char* what;
        const char* saveName;
        const char* backupName;
        const char* typed; // the save's name as the player gives it
        DWORD saveMarks;
        DWORD backupMarks;
    };
    // Typed names differ from the names on disk only in letter case; the swap must keep each name
    // spelled as created, so PILOT.BKP stays in capitals while PILOT.IFF is typed for Pilot.iff.
    const Case cases[] = {
        {"hidden backup", "pilot.iff", "pilot.BKP", "pilot.iff", 0, FILE_ATTRIBUTE_HIDDEN},
        {"read-only backup", "pilot.iff", "pilot.BKP", "pilot.iff", 0, FILE_ATTRIBUTE_READONLY},
        {"hidden system save", "pilot.iff", "pilot.BKP", "pilot.iff", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM, 0},
        {"names in their own letter case", "Pilot.iff", "PILOT.BKP", "PILOT.IFF", 0, 0},
        {"lower-case hidden backup", "X.iff", "x.bkp", "x.IFF", 0, FILE_ATTRIBUTE_HIDDEN},
    };
    for (const Case& c : cases) {
        CAPTURE(c.what);
        Pair pair(c.saveName, c.backupName);
        REQUIRE(setFileMarks(pair.save, c.saveMarks));
        REQUIRE(setFileMarks(pair.backup, c.backupMarks));
        CHECK(errorOf([&] { swapWithBackup(pathOf(pair.dir / c.typed)); }) == 0);
        CHECK(fileBytes(pair.save) == kBackup);
        CHECK(fileBytes(pair.backup) == kSave);
        CHECK(marksOf(pair.save) == c.saveMarks);
        CHECK(marksOf(pair.backup) == c.backupMarks);
        std::vector<std::string> names{c.backupName, c.saveName};
        std::sort(names.begin(), names.end());
        CHECK(folderEntries(pair.dir.path()) == names);
        ::SetFileAttributesW(pair.backup.c_str(), FILE_ATTRIBUTE_NORMAL);
    }
}

TEST_CASE("a swap on Windows is refused for its real cause with both files as they were")
{
    struct Case
    {
        const char* what;
        const char* saveName;
        DWORD saveMarks;
        DWORD heldShare; // the backup held by another program with this sharing
        int number;
        std::string description; // after the folder
    };
    const DWORD kNotHeld = ~DWORD{0};
    // The read-only save fails while the backup's content is put in, 70; the held backup fails on
    // its own name, 70; CON.iff is never created and, as a device's name, gives 75.
    const Case cases[] = {
        {"read-only save", "pilot.iff", FILE_ATTRIBUTE_READONLY, kNotHeld, 70,
         "pilot.iff (while putting the backup back)"},
        {"backup held by another program", "pilot.iff", 0, FILE_SHARE_READ, 70, "pilot.BKP"},
        {"a device's name", "CON.iff", 0, kNotHeld, 75,
         "CON.iff (while putting the backup back)"},
    };
    for (const Case& c : cases) {
        CAPTURE(c.what);
        ScratchDir dir;
        const fs::path save = dir / c.saveName;
        const fs::path backup = dir / "pilot.BKP";
        if (std::string(c.saveName) == "pilot.iff")
            REQUIRE(writeFileBytes(save, kSave));
        REQUIRE(writeFileBytes(backup, kBackup));
        if (c.saveMarks)
            REQUIRE(setFileMarks(save, c.saveMarks));
        // Opened for reading with only the given sharing, so any other opener that writes or
        // deletes is refused while it is held.
        HANDLE held = c.heldShare == kNotHeld
            ? INVALID_HANDLE_VALUE
            : ::CreateFileW(backup.c_str(), GENERIC_READ, c.heldShare, nullptr, OPEN_EXISTING, 0, nullptr);
        std::string description;
        CHECK(errorOf([&] { swapWithBackup(pathOf(save)); }, &description) == c.number);
        const std::string folder = dir.path().u8string() + "\\";
        // The description must give the file with its folder and a backslash before it, right
        // after a colon.
        CHECK(description.find(": " + folder + c.description) != std::string::npos);
        if (held != INVALID_HANDLE_VALUE)
            ::CloseHandle(held);
        CHECK(fileBytes(backup) == kBackup);
        if (std::string(c.saveName) == "pilot.iff")
            CHECK(fileBytes(save) == kSave);
        CHECK(marksOf(save) == c.saveMarks);
        ::SetFileAttributesW(save.c_str(), FILE_ATTRIBUTE_NORMAL);
    }
}

TEST_CASE("a swap takes the save's long name, and names past 260 characters")
{
    ScratchDir dir;
    // The test's own calls need the \\?\ form there; the code under test
    // gets the plain name.
    const auto fixture = [](const fs::path& p) { return fs::path(L"\\\\?\\" + p.native()); };
    // Five folders of 60 letters each take the path past 300 characters, beyond MAX_PATH's 260.
    fs::path deep = dir.path();
    for (const char letter : {'a', 'b', 'c', 'd', 'e'}) {
        deep /= std::string(60, letter);
        REQUIRE(fs::create_directory(fixture(deep)));
    }
    const fs::path deepSave = deep / "pilotsave.iff";
    REQUIRE(writeFileBytes(fixture(deepSave), kSave));
    REQUIRE(writeFileBytes(fixture(deep / "pilotsave.BKP"), kBackup));
    CHECK(errorOf([&] { swapWithBackup(pathOf(deepSave)); }) == 0);
    CHECK(fileBytes(fixture(deepSave)) == kBackup);
    CHECK(fileBytes(fixture(deep / "pilotsave.BKP")) == kSave);

    // By its 8.3 short name: the long name's backup, no file of the short one.
    std::wstring shortName(MAX_PATH, L'\0');
    const fs::path save = dir / "pilotsave.iff";
    REQUIRE(writeFileBytes(save, kSave));
    REQUIRE(writeFileBytes(dir / "pilotsave.BKP", kBackup));
    // On success the call returns the length without the terminating null, which the resize keeps;
    // 0 means failure.
    const DWORD length = ::GetShortPathNameW(save.c_str(), shortName.data(), MAX_PATH);
    REQUIRE(length > 0);
    shortName.resize(length);
    REQUIRE_MESSAGE(fs::path(shortName).filename() != save.filename(), "the disk gives no short names");
    // The swap by the short name works on pilotsave.BKP, the long name's backup; the entries check
    // shows no file was made from the short name.
    CHECK(errorOf([&] { swapWithBackup(Path(shortName)); }) == 0);
    CHECK(fileBytes(save) == kBackup);
    CHECK(fileBytes(dir / "pilotsave.BKP") == kSave);
    CHECK(folderEntries(dir.path()) == std::vector<std::string>{std::string(60, 'a'), "pilotsave.BKP", "pilotsave.iff"});
}
#endif
