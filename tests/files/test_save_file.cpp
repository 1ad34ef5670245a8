#include <doctest/doctest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "doctest_bytes.h"
#include "error_of.h"
#include "files/file_access.h"
#include "files/save_file.h"
#include "save_fixture.h"
#include "scratch_dir.h"

using namespace pilotedit;
using namespace pilotedit::files;
namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using Names = std::vector<std::string>;


namespace {

Path pathOf(const fs::path& path)
{
    return Path(path.native());
}

// A name as a description shows it.
std::string shown(const fs::path& path)
{
    return path.u8string();
}

// The description of a system failure on a name.
std::string failure(int code, const fs::path& name, const std::string& context = {})
{
    // Builds the text a failure must match exactly, reason then colon then name, with the context
    // in parentheses only when given: failure(code, dir/pilot.BKP, "while writing the backup")
    // ends in "pilot.BKP (while writing the backup)".
    return systemError(code).reason + ": " + shown(name) + (context.empty() ? "" : " (" + context + ")");
}

// The name the fixtures reach a file by. On Windows the \\?\ form, as the
// test's own file calls are limited to MAX_PATH; the code under test gets
// the plain name.
fs::path fixture(const fs::path& path)
{
#ifdef _WIN32
    return fs::path(L"\\\\?\\" + path.native());
#else
    return path;
#endif
}

// The player's edit: new bytes in a few places of what was read.
Bytes edited(Bytes image)
{
    // Flips bytes 1, 98, 195 and every 97th after to 255 minus their value: an 800-byte image gets
    // nine changed bytes, while images of 0 or 1 bytes come back unchanged.
    for (std::size_t i = 1; i < image.size(); i += 97)
        image[i] = static_cast<std::uint8_t>(255 - image[i]);
    return image;
}

// What a save leaves: the image over the file's start, the tail kept.
Bytes overlaid(Bytes file, const Bytes& image)
{
    // A shorter file is first grown to the image's length, so the result is never shorter than the
    // image: a 5600-byte file under a 600-byte image keeps its last 5000 bytes, a 300-byte file
    // under a 500-byte image becomes the image.
    if (file.size() < image.size())
        file.resize(image.size());
    std::copy(image.begin(), image.end(), file.begin());
    return file;
}

// Restores the real identity test whatever the test's outcome.
struct SameFileGuard
{
    ~SameFileGuard() { setSameFileTest({}); }
};

struct FaultGuard
{
    ~FaultGuard() { setWriteFaultHook({}); }
};

// The most readSave is asked to return in these tests.
constexpr std::size_t kLimit = 2000;

} // namespace

TEST_CASE("readSave returns the file's first bytes, at most the limit")
{
    ScratchDir dir;
    // Sizes around the limit: empty, one byte, one under, equal, one over and far over; kept is
    // what readSave must return, 2000 bytes for every size from 2000 up.
    for (const std::size_t size : {0u, 1u, 1999u, 2000u, 2001u, 65536u}) {
        CAPTURE(size);
        const Bytes file = makeSave(size, -1);
        REQUIRE(writeFileBytes(dir / "pilot.iff", file));
        const std::size_t kept = std::min(size, kLimit);
        CHECK(readSave(pathOf(dir / "pilot.iff"), kLimit) == Bytes(file.begin(), file.begin() + long(kept)));
    }
}

TEST_CASE("a save that cannot be read names the file and the system's reason")
{
    ScratchDir dir;
    fs::create_directory(dir / "folder.iff");
    REQUIRE(writeFileBytes(dir / "plain", {1, 2, 3}));

    struct Case
    {
        const char* name;
        int number;
        int code;
    };
    // Each case pairs the error number with the system code whose reason the description must
    // quote; a path through a plain file fails as not a folder, 76.
    std::vector<Case> cases = {
        {"gone.iff", 53, systemCode::NoSuchFile},
        {"nofolder/pilot.iff", 76, systemCode::NoSuchFolder},
        {"folder.iff", 75, systemCode::IsAFolder},
        {"plain/pilot.iff", 76, systemCode::NotAFolder},
    };
#ifndef _WIN32
    fs::create_symlink(dir / "nowhere.iff", dir / "dangling.iff");
    // A link to a name that does not exist is followed and fails as missing, 53, with the link's
    // own name in the description.
    cases.push_back({"dangling.iff", 53, ENOENT});
#endif
    for (const Case& c : cases) {
        CAPTURE(c.name);
        const fs::path name = dir / c.name;
        std::string description;
        CHECK(errorOf([&] { readSave(pathOf(name), kLimit); }, &description) == c.number);
        CHECK(description == failure(c.code, name));
    }
}

TEST_CASE("the backup's name replaces the save's last three characters with BKP")
{
    struct Case
    {
        const char* save;
        const char* backup;
    };
    // The last three characters, not bytes, are replaced, so save12 becomes savBKP, abc becomes
    // BKP, and a name whose last three characters take more than three bytes still loses only
    // those characters.
    const Case cases[] = {
        {"/home/p/pilot.iff", "/home/p/pilot.BKP"},
        {"/home/p/PILOT.IFF", "/home/p/PILOT.BKP"},
        {"/home/p/save12", "/home/p/savBKP"},
        {"abc", "BKP"},
        {"pilot.\xc3\xaf" "ff", "pilot.BKP"}, // "ï" is one character of two bytes
        {"pilot.i\xff\xfe", "pilot.BKP"},     // each stray byte is a character
        {"\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac", "BKP"},
    };
    for (const Case& c : cases) {
        CAPTURE(c.save);
        CHECK(backupFileName(Path::fromUtf8(c.save)).native() == Path::fromUtf8(c.backup).native());
    }

    // The backup would land outside the save's folder.
    for (const char* tooShort : {"", "ab", "\xc3\xa9x", "/home/p/ab", "saves/1", "saves/"}) {
        CAPTURE(tooShort);
        CHECK(errorOf([&] { backupFileName(Path::fromUtf8(tooShort)); }) == ErrorNumber::InvalidCall);
    }
}

TEST_CASE("a save keeps the old file as the backup and lays the edit over the save's start, "
          "unless the file changed since it was read")
{
    struct Case
    {
        const char* what;
        std::size_t readSize; // the file when the player opened it
        std::size_t sizeNow;  // the file when the player saves
    };
    // changed is computed rather than given, from whether the bytes on disk at save time equal the
    // bytes that were read.
    const Case cases[] = {
        {"an edited save", 800, 800},
        {"an empty save", 0, 0},
        {"the game wrote a longer file meanwhile", 600, 5600},
        {"the file shrank meanwhile", 500, 300},
    };
    for (const Case& c : cases) {
        CAPTURE(c.what);
        ScratchDir dir;
        const fs::path save = dir / "pilot.iff";
        const Bytes earlierBackup(40, 0x42);
        REQUIRE(writeFileBytes(save, makeSave(c.readSize, 100)));
        REQUIRE(writeFileBytes(dir / "pilot.BKP", earlierBackup));
        // read holds at most kLimit bytes; it is also passed to the save, which must refuse with
        // SaveChangedOnDisk when it differs from the file on disk.
        const Bytes read = readSave(pathOf(save), kLimit);
        const Bytes image = edited(read);
        const Bytes now = makeSave(c.sizeNow, 100);
        REQUIRE(writeFileBytes(save, now));

        const bool changed = now != read;
        std::string description;
        CHECK(errorOf([&] { writeSaveWithBackup(pathOf(save), image, read); }, &description)
              == (changed ? ErrorNumber::SaveChangedOnDisk : 0));
        // A refused save leaves the file as the game wrote it and the earlier backup; an accepted
        // one moves the pre-save file to the backup and lays the image over its start.
        CHECK(fileBytes(save) == (changed ? now : overlaid(now, image)));
        CHECK(fileBytes(dir / "pilot.BKP") == (changed ? earlierBackup : now));
        // Exactly two names either way: no temporary file is left beside them.
        CHECK(folderEntries(dir.path()) == Names{"pilot.BKP", "pilot.iff"});
        if (changed)
            CHECK(description.find(shown(save)) != std::string::npos);
    }
}

#ifndef _WIN32
TEST_CASE("a save through a symbolic link writes the target and keeps its permissions")
{
    ScratchDir dir;
    fs::create_directory(dir / "real");
    const fs::path target = dir / "real" / "pilot.iff";
    const Bytes original = makeSave(500, 0);
    REQUIRE(writeFileBytes(target, original));
    REQUIRE(::chmod(target.c_str(), 0640) == 0);
    // The link's text is relative, so the save must resolve it against the link's folder, not the
    // current one.
    fs::create_symlink(fs::path("real") / "pilot.iff", dir / "pilot.iff"); // relative to the link's folder
    // With umask 022 a file created with the usual 0666 would get 0644, so a backup of 0640 shows
    // its mode was taken from the save; the old mask is put back right after the call.
    const mode_t oldMask = ::umask(022);

    const Bytes image = edited(original);
    const int error = errorOf([&] { writeSaveWithBackup(pathOf(dir / "pilot.iff"), image, original); });
    ::umask(oldMask);
    CHECK(error == 0);

    // The link itself stays a link with the same text; the target was written in place.
    CHECK(fs::is_symlink(dir / "pilot.iff"));
    CHECK(fs::read_symlink(dir / "pilot.iff") == fs::path("real") / "pilot.iff");
    CHECK(fileBytes(target) == image);
    // Nothing was added next to the target; the backup goes beside the link, in the save's folder
    // as given.
    CHECK(folderEntries(dir / "real") == Names{"pilot.iff"});
    struct stat info {};
    REQUIRE(::stat(target.c_str(), &info) == 0);
    CHECK((info.st_mode & 07777) == 0640);
    // The backup gets the save's permissions, not the usual wider ones.
    CHECK(fileBytes(dir / "pilot.BKP") == original);
    REQUIRE(::stat((dir / "pilot.BKP").c_str(), &info) == 0);
    CHECK((info.st_mode & 07777) == 0640);
}
#endif

#ifdef _WIN32
namespace {

DWORD attributesOf(const fs::path& path)
{
    return ::GetFileAttributesW(path.c_str());
}

// Holds a file open as another program would, until the end of a scope.
class HeldOpen
{
public:
    // share is the sharing mode handed to CreateFileW: 0 shares with nobody, FILE_SHARE_READ lets
    // others only read.
    HeldOpen(const fs::path& path, DWORD share)
        : m_handle(::CreateFileW(path.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, 0, nullptr))
    {
    }
    ~HeldOpen() { release(); }
    // Copies are deleted so two objects never close the same handle.
    HeldOpen(const HeldOpen&) = delete;
    HeldOpen& operator=(const HeldOpen&) = delete;

    bool holds() const { return m_handle != INVALID_HANDLE_VALUE; }
    // Closes the handle at most once: it is marked invalid after closing, so the destructor does
    // nothing after an explicit release.
    void release()
    {
        if (holds())
            ::CloseHandle(m_handle);
        m_handle = INVALID_HANDLE_VALUE;
    }

private:
    HANDLE m_handle;
};

} // namespace

TEST_CASE("a save keeps the files' marks, a read-only backup's too, and refuses a read-only save")
{
    constexpr DWORD kMarks = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_READONLY;
    struct Case
    {
        const char* what;
        const char* marked;
        DWORD attributes;
        int number;
        const char* context;
    };
    // Hidden and system marks must survive a save unchanged; a read-only save refuses with 70
    // before anything is written, while a read-only backup is replaced and keeps its read-only
    // mark.
    const Case cases[] = {
        {"hidden save", "pilot.iff", FILE_ATTRIBUTE_HIDDEN, 0, ""},
        {"hidden system save", "pilot.iff", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM, 0, ""},
        {"hidden backup", "pilot.BKP", FILE_ATTRIBUTE_HIDDEN, 0, ""},
        {"read-only save", "pilot.iff", FILE_ATTRIBUTE_READONLY, 70, "while saving"},
        {"read-only hidden save", "pilot.iff", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN, 70, "while saving"},
        {"read-only backup", "pilot.BKP", FILE_ATTRIBUTE_READONLY, 0, ""},
        {"read-only hidden backup", "pilot.BKP", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN, 0, ""},
    };
    for (const Case& c : cases) {
        CAPTURE(c.what);
        const Bytes original = makeSave(500, 0);
        const Bytes earlierBackup(40, 0x42);
        const SaveAndBackup files(original, earlierBackup);
        const ScratchDir& dir = files.dir;
        const fs::path& save = files.save;
        const fs::path& backup = files.backup;
        REQUIRE(setFileMarks(dir / c.marked, c.attributes));
        const Bytes image = edited(original);

        std::string description;
        CHECK(errorOf([&] { writeSaveWithBackup(pathOf(save), image, original); }, &description) == c.number);
        // Checked for every case: the marked file keeps its marks whether the save succeeded or
        // not.
        CHECK((attributesOf(dir / c.marked) & kMarks) == c.attributes);
        CHECK(folderEntries(dir.path()) == Names{"pilot.BKP", "pilot.iff"});
        if (c.number == 0) {
            CHECK(fileBytes(save) == image);
            CHECK(fileBytes(backup) == original);
            continue;
        }
        // The description names the marked file with AccessDenied's reason and the context given
        // by the case.
        CHECK(description == failure(systemCode::AccessDenied, dir / c.marked, c.context));
        // Refused before the backup is replaced.
        CHECK(fileBytes(save) == original);
        CHECK(fileBytes(backup) == earlierBackup);
    }
}

TEST_CASE("a file another program holds without sharing it is left whole, and saves after it lets go")
{
    struct Case
    {
        const char* what;
        const char* held;
        DWORD share;
        const char* context;
    };
    // A save held with no sharing, with only reading shared, or with reading and writing but not
    // deletion shared is refused, the first with no context; a held backup is refused while
    // writing the backup.
    const Case cases[] = {
        {"the save, shared with nobody", "pilot.iff", 0, ""},
        {"the save, shared with readers", "pilot.iff", FILE_SHARE_READ, "while saving"},
        {"the save, not shared for a rename", "pilot.iff", FILE_SHARE_READ | FILE_SHARE_WRITE, "while saving"},
        {"the backup, shared with nobody", "pilot.BKP", 0, "while writing the backup"},
        {"the backup, shared with readers", "pilot.BKP", FILE_SHARE_READ, "while writing the backup"},
    };
    for (const Case& c : cases) {
        CAPTURE(c.what);
        const Bytes original = makeSave(500, 0);
        const Bytes earlierBackup(40, 0x42);
        const SaveAndBackup files(original, earlierBackup);
        const ScratchDir& dir = files.dir;
        const fs::path& save = files.save;
        const fs::path& backup = files.backup;
        const Bytes image = edited(original);

        HeldOpen held(dir / c.held, c.share);
        REQUIRE(held.holds());
        std::string description;
        // Every case refuses with PermissionDenied, quoting the system's refused reason on the
        // held name.
        CHECK(errorOf([&] { writeSaveWithBackup(pathOf(save), image, original); }, &description)
              == ErrorNumber::PermissionDenied);
        CHECK(description == failure(systemCode::Refused, dir / c.held, c.context));
        // Released before the checks so the bytes can be read and the same save retried.
        held.release();
        CHECK(fileBytes(save) == original);
        CHECK(fileBytes(backup) == earlierBackup);
        CHECK(folderEntries(dir.path()) == Names{"pilot.BKP", "pilot.iff"});

        // Once the other program lets go, the same call succeeds with nothing left from the
        // refused attempt.
        CHECK(errorOf([&] { writeSaveWithBackup(pathOf(save), image, original); }) == 0);
        CHECK(fileBytes(save) == image);
        CHECK(fileBytes(backup) == original);
    }
}

// The 8.3 short name Windows (and Wine) gives a file, or empty.
fs::path shortNameOf(const fs::path& path)
{
    std::wstring name(MAX_PATH, L'\0');
    const DWORD length = ::GetShortPathNameW(path.c_str(), name.data(), static_cast<DWORD>(name.size()));
    // A result of 0 is a failure, and one as large as the buffer is the size the call would need,
    // so both give an empty path.
    if (length == 0 || length >= name.size())
        return {};
    name.resize(length);
    return fs::path(name);
}

TEST_CASE("a save reached by its short name gets the backup of its long name")
{
    ScratchDir dir;
    const fs::path save = dir / "pilotsave.iff";
    const Bytes original = makeSave(500, 0);
    REQUIRE(writeFileBytes(save, original));
    const fs::path shortSave = shortNameOf(save);
    REQUIRE(!shortSave.empty());
    const std::string shortTitle = shortSave.filename().u8string();
    REQUIRE_MESSAGE(shortTitle != "pilotsave.iff", "the disk gives no short names");
    // The short name's own backup name is another file's.
    const fs::path other = dir.path() / (shortSave.stem().native() + L".BKP");
    const Bytes otherBytes(30, 0x55);
    REQUIRE(writeFileBytes(other, otherBytes));

    const Bytes image = edited(original);
    // The backup must follow the long name: pilotsave.BKP receives the old bytes.
    CHECK(errorOf([&] { writeSaveWithBackup(pathOf(shortSave), image, original); }) == 0);
    CHECK(fileBytes(save) == image);
    CHECK(fileBytes(dir / "pilotsave.BKP") == original);
    CHECK(fileBytes(other) == otherBytes);
    CHECK(folderEntries(dir.path()) == Names{other.filename().u8string(), "pilotsave.BKP", "pilotsave.iff"});
}

TEST_CASE("a device's name is refused as such, named as given, with nothing written")
{
    // Windows before 11 takes these for devices with any extension; names
    // that only look alike are files.
    struct Case
    {
        const char* name;
        const char* device; // empty: an ordinary file
    };
    // The device cases include lower case and two extensions, as in lpt9.x.iff; CONSOLE, COM10 and
    // NULL merely start alike and must save like any file.
    const Case cases[] = {
        {"CON.iff", "CON"}, {"nul.iff", "nul"}, {"COM1.iff", "COM1"}, {"lpt9.x.iff", "lpt9"},
        {"AUX", "AUX"},     {"CONSOLE.iff", ""}, {"COM10.iff", ""},   {"NULL.iff", ""},
    };
    for (const Case& c : cases) {
        CAPTURE(c.name);
        ScratchDir dir;
        const fs::path save = dir / c.name;
        const Bytes original = makeSave(500, 0);
        const Path given = pathOf(save);
        // The absolute form keeps the name as given, device names included.
        CHECK(absolutePath(given).native() == save.native());
        if (*c.device == 0) {
            REQUIRE(writeFileBytes(save, original));
            CHECK(errorOf([&] { writeSaveWithBackup(given, edited(original), original); }) == 0);
            CHECK(fileBytes(save) == edited(original));
            continue;
        }
        const std::string expected =
            std::string(c.device) + " is the name of a device on Windows, not of a file: " + shown(save);
        // kindOf reports a file for these names, yet reading and saving are both refused with
        // PathFileAccessError and the same description, and the folder stays empty.
        CHECK(kindOf(given) == FileKind::File);
        std::string description;
        CHECK(errorOf([&] { readSave(given, kLimit); }, &description) == ErrorNumber::PathFileAccessError);
        CHECK(description == expected);
        CHECK(errorOf([&] { writeSaveWithBackup(given, original, original); }, &description)
              == ErrorNumber::PathFileAccessError);
        CHECK(description == expected);
        CHECK(folderEntries(dir.path()).empty());
    }
}

// Making a link needs Developer Mode or an administrator on Windows, and
// Wine 8 reports success without making one: the case runs only where the
// link is really there.
TEST_CASE("a save through a symbolic link writes the target and keeps the link")
{
    ScratchDir dir;
    fs::create_directory(dir / "real");
    const fs::path target = dir / "real" / "pilot.iff";
    const fs::path link = dir / "pilot.iff";
    const Bytes original = makeSave(500, 0);
    REQUIRE(writeFileBytes(target, original));
    ::CreateSymbolicLinkW(link.c_str(), L"real\\pilot.iff", SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE);
    const DWORD linkAttributes = attributesOf(link);
    if (linkAttributes == INVALID_FILE_ATTRIBUTES || !(linkAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        MESSAGE("no symbolic link can be made here: case not run");
        return;
    }

    const Bytes image = edited(original);
    CHECK(errorOf([&] { writeSaveWithBackup(pathOf(link), image, original); }) == 0);
    // The name is still a reparse point after the save, so the link was kept rather than replaced
    // by a file.
    CHECK((attributesOf(link) & FILE_ATTRIBUTE_REPARSE_POINT) != 0);
    CHECK(fileBytes(target) == image);
    CHECK(fileBytes(dir / "pilot.BKP") == original);
    CHECK(folderEntries(dir / "real") == Names{"pilot.iff"});
}
#endif

TEST_CASE("names past the old 260-character limit and beyond ASCII save like any other")
{
    ScratchDir dir;
    fs::path deep = dir.path();
    for (const char letter : {'a', 'b', 'c', 'd', 'e'}) {
        deep /= std::string(60, letter);
        REQUIRE(fs::create_directory(fixture(deep)));
    }
    const fs::path accented = fs::u8path(u8"Pil\u00f6t \u20ac.iff");
    // A deep ASCII name, an accented name in the scratch folder and an accented name in the deep
    // folder; the first and last share a folder.
    const fs::path cases[] = {deep / "pilot.iff", dir.path() / accented, deep / accented};
    for (const fs::path& save : cases) {
        CAPTURE(shown(save));
        // The stem plus .BKP, which for these .iff names is the name with its last three
        // characters replaced by BKP.
        const fs::path backup = save.parent_path() / (save.stem().native() + fs::path(".BKP").native());
        const Bytes original = makeSave(800, 100);
        REQUIRE(writeFileBytes(fixture(save), original));
        // The entries expected after the save: what is there now plus the backup, sorted, used
        // after the failed save below to show no temporary name was left.
        Names entries = folderEntries(fixture(save.parent_path()));
        entries.push_back(backup.filename().u8string());
        std::sort(entries.begin(), entries.end());
        const Bytes image = edited(readSave(pathOf(save), kLimit));

        CHECK(errorOf([&] { writeSaveWithBackup(pathOf(save), image, original); }) == 0);
        CHECK(fileBytes(fixture(save)) == image);
        CHECK(fileBytes(fixture(backup)) == original);
        CHECK(kindOf(pathOf(save)) == FileKind::File);
        CHECK(sameFileOnDisk(pathOf(save), pathOf(save)));
        CHECK(!sameFileOnDisk(pathOf(save), pathOf(backup)));

        // Failures name the file as given.
        const fs::path gone = save.parent_path() / "gone.iff";
        std::string description;
        CHECK(errorOf([&] { readSave(pathOf(gone), kLimit); }, &description) == ErrorNumber::FileNotFound);
        CHECK(description == failure(systemCode::NoSuchFile, gone));
        FaultGuard faults;
        // Failing SaveCommit makes the second save, writing original with image as what was read,
        // report DiskFull; the save still holds image from the first save.
        setWriteFaultHook([](WriteStep step) {
            return step == WriteStep::SaveCommit ? systemError(systemCode::DiskFull) : FileError{};
        });
        CHECK(errorOf([&] { writeSaveWithBackup(pathOf(save), original, image); }) == ErrorNumber::DiskFull);
        CHECK(fileBytes(fixture(save)) == image);
        setWriteFaultHook({});
        CHECK(folderEntries(fixture(save.parent_path())) == entries);
        // Removed through the prefixed names, so the deep folder holds only its subfolder when the
        // third case lists it.
        fs::remove(fixture(save));
        fs::remove(fixture(backup));
    }
}

TEST_CASE("a save that cannot be written names the file and changes nothing")
{
    struct Case
    {
        const char* what;
        const char* save;
        int number;
        int code;
        const char* failing; // the name the description gives
        const char* context;
    };
    // pilot.BKP is a folder in every case; the first three fail on the save's name before the
    // backup is tried, the last on the backup with its context.
    const Case cases[] = {
        {"missing save", "gone.iff", 53, systemCode::NoSuchFile, "gone.iff", ""},
        {"missing folder", "nofolder/pilot.iff", 76, systemCode::NoSuchFolder, "nofolder/pilot.iff", ""},
        {"save is a folder", "folder.iff", 75, systemCode::IsAFolder, "folder.iff", ""},
        {"backup is a folder", "pilot.iff", 75, systemCode::IsAFolder, "pilot.BKP", "while writing the backup"},
    };
    for (const Case& c : cases) {
        CAPTURE(c.what);
        ScratchDir dir;
        const Bytes original = makeSave(300, 0);
        REQUIRE(writeFileBytes(dir / "pilot.iff", original));
        fs::create_directory(dir / "folder.iff");
        fs::create_directory(dir / "pilot.BKP");
        const Names before = folderEntries(dir.path());

        std::string description;
        CHECK(errorOf([&] { writeSaveWithBackup(pathOf(dir / c.save), Bytes(300, 7), original); }, &description)
              == c.number);
        CHECK(description == failure(c.code, dir / c.failing, c.context));
        CHECK(fileBytes(dir / "pilot.iff") == original);
        CHECK(folderEntries(dir.path()) == before);
        // The folder at the backup name stays empty: nothing was written inside it.
        CHECK(folderEntries(dir / "pilot.BKP").empty());
    }
}

TEST_CASE("a save whose backup could be the save itself is refused and left as it was")
{
    SameFileGuard guard;
    // Different on-disk identities, as exFAT through FUSE reports for
    // "x.bkp" and "x.BKP": the names alone must tell.
    setSameFileTest([](const Path&, const Path&) { return false; });

    struct Case
    {
        const char* name;
        const char* ending; // as the message quotes it
    };
    // Each name ends in BKP in some letter case, so its backup name matches the save's own once
    // case is ignored; the message quotes the ending as the save spells it.
    const Case cases[] = {
        {"pilotBKP", "BKP"},
        {"pilot.bkp", "bkp"},
        {"pilot.Bkp", "Bkp"},
        {"PILOT.bKP", "bKP"},
    };
    for (const Case& c : cases) {
        CAPTURE(c.name);
        ScratchDir dir;
        const fs::path save = dir / c.name;
        const Bytes original = makeSave(500, 0);
        REQUIRE(writeFileBytes(save, original));

        std::string description;
        CHECK(errorOf([&] { writeSaveWithBackup(pathOf(save), edited(original), original); }, &description)
              == ErrorNumber::NotASaveFile);
        CHECK(description
              == "The backup would overwrite the save itself: " + shown(save) + " ends in " + c.ending
                  + ". Rename the save (for example to .iff) and open it again");
        // Refused before writing: the save is unchanged and no backup name was created.
        CHECK(fileBytes(save) == original);
        CHECK(folderEntries(dir.path()) == Names{c.name});
    }
}

TEST_CASE("a save whose backup is the same file on disk is refused and left as it was")
{
    ScratchDir dir;
    const fs::path save = dir / "pilot.iff";
    const fs::path backup = dir / "pilot.BKP";
    const Bytes original = makeSave(500, 0);
    REQUIRE(writeFileBytes(save, original));
    SameFileGuard guard;

    SUBCASE("the identity test says so")
    {
        // Stored as a set so the check does not depend on the order the two names were passed in.
        std::set<Path::NativeString> asked;
        setSameFileTest([&](const Path& a, const Path& b) {
            asked = {a.native(), b.native()};
            return true;
        });
        CHECK(errorOf([&] { writeSaveWithBackup(pathOf(save), edited(original), original); })
              == ErrorNumber::NotASaveFile);
        CHECK(asked == std::set<Path::NativeString>{save.native(), backup.native()});
        // The identity test alone decides here: pilot.BKP does not exist, yet the save is refused
        // and nothing is created.
        CHECK(folderEntries(dir.path()) == Names{"pilot.iff"});
    }
#ifndef _WIN32
    SUBCASE("the backup is a symbolic link to the save")
    {
        fs::create_symlink("pilot.iff", backup);
        std::string description;
        CHECK(errorOf([&] { writeSaveWithBackup(pathOf(save), edited(original), original); }, &description)
              == ErrorNumber::NotASaveFile);
        CHECK(description
              == "The backup would overwrite the save itself: " + shown(backup)
                  + " is the same file as " + shown(save)
                  + ". Rename the save (for example to .iff) and open it again");
        // The refusal leaves the link in place.
        CHECK(fs::is_symlink(backup));
    }
#endif
    SUBCASE("the backup is a hard link to the save")
    {
        fs::create_hard_link(save, backup);
        CHECK(errorOf([&] { writeSaveWithBackup(pathOf(save), edited(original), original); })
              == ErrorNumber::NotASaveFile);
        CHECK(fileBytes(backup) == original);
    }
    // Runs after whichever subcase ran: the save is never changed.
    CHECK(fileBytes(save) == original);
}

TEST_CASE("names on disk: kind, identity and absolute form")
{
    ScratchDir dir;
    REQUIRE(writeFileBytes(dir / "a.iff", {1}));
    REQUIRE(writeFileBytes(dir / "b.iff", {1}));
    fs::create_directory(dir / "folder");
    fs::create_hard_link(dir / "a.iff", dir / "hard.iff");

    struct Kind
    {
        const char* name;
        FileKind kind;
    };
    // a.iff/x is Missing, not an error, though a.iff is a file.
    std::vector<Kind> kinds = {
        {"a.iff", FileKind::File},
        {"folder", FileKind::Folder},
        {"gone.iff", FileKind::Missing},
        {"a.iff/x", FileKind::Missing},
    };
    struct Pair
    {
        const char* a;
        const char* b;
        bool same;
    };
    // A name that does not exist is not the same file as anything, itself included.
    std::vector<Pair> pairs = {
        {"a.iff", "a.iff", true},     {"a.iff", "hard.iff", true},  {"a.iff", "b.iff", false},
        {"a.iff", "gone.iff", false}, {"gone.iff", "gone.iff", false},
    };
#ifdef _WIN32
    // Names differ in letter case only: one file.
    kinds.push_back({"FOLDER", FileKind::Folder});
    pairs.push_back({"a.iff", "A.IFF", true});
    pairs.push_back({"HARD.iff", "a.IFF", true});
#else
    fs::create_symlink(dir / "a.iff", dir / "soft.iff");
    fs::create_symlink(dir / "folder", dir / "folderlink");
    fs::create_symlink(dir / "gone.iff", dir / "dangling.iff");
    // Links are followed for both tests: a link to a file or folder takes its target's kind, and a
    // dangling link counts as missing.
    kinds.push_back({"soft.iff", FileKind::File});
    kinds.push_back({"folderlink", FileKind::Folder});
    kinds.push_back({"dangling.iff", FileKind::Missing});
    pairs.push_back({"soft.iff", "a.iff", true});
    pairs.push_back({"dangling.iff", "gone.iff", false});
#endif
    for (const Kind& k : kinds) {
        CAPTURE(k.name);
        CHECK(kindOf(pathOf(dir / k.name)) == k.kind);
    }
    for (const Pair& p : pairs) {
        CAPTURE(p.a);
        CAPTURE(p.b);
        CHECK(sameFileOnDisk(pathOf(dir / p.a), pathOf(dir / p.b)) == p.same);
    }

    // As the system makes a name absolute: appended to the current folder
    // here; with ".." worked out and "/" turned into "\\" on Windows.
    for (const fs::path& name : {dir / "x" / ".." / "a.iff", fs::path("x/../a.iff")}) {
        CAPTURE(shown(name));
#ifdef _WIN32
        const fs::path expected = fs::absolute(name).lexically_normal();
#else
        const fs::path expected = fs::absolute(name);
#endif
        CHECK(absolutePath(pathOf(name)).native() == expected.native());
    }
}

namespace {

// Saves in a folder on a disk that does not tell letter case apart.
void checkCaseInsensitiveDisk(const fs::path& root)
{
    // Uses its own subfolders, so the caller's folder may already hold other files.
    fs::create_directories(root / "refused");
    fs::create_directories(root / "saved");

    // "x.bkp" and its backup name "x.BKP" are one file here.
    const fs::path odd = root / "refused" / "x.bkp";
    const Bytes pilot = makeSave(700, 100);
    REQUIRE(writeFileBytes(odd, pilot));
    // Reading x.BKP must give x.bkp's bytes, which only holds where letter case is ignored;
    // otherwise the case stops with that message.
    REQUIRE_MESSAGE(fileBytes(root / "refused" / "x.BKP") == pilot, "the disk tells letter case apart");
    // The save is refused with NotASaveFile and the folder still lists only x.bkp, in its original
    // spelling.
    CHECK(errorOf([&] { writeSaveWithBackup(pathOf(odd), edited(pilot), pilot); }) == ErrorNumber::NotASaveFile);
    CHECK(fileBytes(odd) == pilot);
    CHECK(folderEntries(root / "refused") == Names{"x.bkp"});

    const fs::path save = root / "saved" / "x.iff";
    REQUIRE(writeFileBytes(save, pilot));
    const Bytes first = edited(pilot);
    CHECK(errorOf([&] { writeSaveWithBackup(pathOf(save), first, pilot); }) == 0);
    CHECK(fileBytes(save) == first);
    CHECK(fileBytes(root / "saved" / "x.BKP") == pilot);
    // The backup is listed as x.BKP, in the spelling of the backup name.
    CHECK(folderEntries(root / "saved") == Names{"x.BKP", "x.iff"});

    // The disk has no unnamed temporary files: a failed step must remove
    // the named one it wrote instead.
    const WriteStep steps[] = {WriteStep::BackupWrite, WriteStep::BackupCommit, WriteStep::SaveWrite,
                               WriteStep::SaveFlush, WriteStep::SaveCommit};
    const Bytes second = edited(first);
    for (const WriteStep step : steps) {
        CAPTURE(static_cast<int>(step));
        FaultGuard faults;
        setWriteFaultHook(
            [step](WriteStep at) { return at == step ? systemError(systemCode::DeviceError) : FileError{}; });
        // Each failing step reports DeviceIoError, and the save and both names stay as the
        // successful save left them.
        CHECK(errorOf([&] { writeSaveWithBackup(pathOf(save), second, first); }) == ErrorNumber::DeviceIoError);
        CHECK(fileBytes(save) == first);
        CHECK(folderEntries(root / "saved") == Names{"x.BKP", "x.iff"});
    }
    // With the hook reset by FaultGuard, the same save goes through and first becomes the backup.
    CHECK(errorOf([&] { writeSaveWithBackup(pathOf(save), second, first); }) == 0);
    CHECK(fileBytes(save) == second);
    CHECK(fileBytes(root / "saved" / "x.BKP") == first);
}

} // namespace

// Run by run_case_insensitive_disk.sh on an exFAT disk it mounts, the kind
// of stick or card a player carries saves on.
TEST_CASE("on a case-insensitive disk the backup never replaces the save" * doctest::skip())
{
    const char* mounted = std::getenv("PILOTEDIT_CASE_INSENSITIVE_DIR");
    REQUIRE_MESSAGE(mounted, "set PILOTEDIT_CASE_INSENSITIVE_DIR to a folder on such a disk");
    checkCaseInsensitiveDisk(mounted);
}

#ifdef _WIN32
// Every Windows disk is one.
TEST_CASE("names that differ in letter case only are one file: the backup never replaces the save")
{
    ScratchDir dir;
    checkCaseInsensitiveDisk(dir.path());

    // A save reached by another letter case keeps the name it has on disk,
    // and its backup is named after that.
    fs::create_directory(dir / "case");
    const Bytes pilot = makeSave(700, 100);
    REQUIRE(writeFileBytes(dir / "case" / "Pilot.iff", pilot));
    CHECK(errorOf([&] { writeSaveWithBackup(pathOf(dir / "case" / "PILOT.IFF"), edited(pilot), pilot); }) == 0);
    CHECK(folderEntries(dir / "case") == Names{"Pilot.BKP", "Pilot.iff"});
    CHECK(fileBytes(dir / "case" / "Pilot.iff") == edited(pilot));
}
#endif
