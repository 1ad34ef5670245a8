// Saves and restores in folders set up with what a player, another user
// or the system may leave there: links, pipes, names too short for a
// backup, another user's files, a limit on file sizes.
#include <doctest/doctest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "doctest_bytes.h"
#include "error_of.h"
#include "files/restore.h"
#include "files/save_file.h"
#include "scratch_dir.h"

using namespace pilotedit;
using namespace pilotedit::files;
namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using Names = std::vector<std::string>;

namespace {

// Used as both user and group id: performAsOwner switches to it, and the read-only rows hand every
// set-up entry to it, only when the test runs as root.
constexpr uid_t kNobody = 65534;

// The contents a folder's files start with, and the edit a save writes.
const Bytes kSave(300, 0x11);
// kSave and these three are each filled with a different byte, so label tells them apart by
// comparing whole contents.
const Bytes kBackup(200, 0x22);
const Bytes kOther(100, 0x33);
// At 120 bytes the edit is shorter than the 300-byte save, so a save changes only the first 120
// bytes and the 180-byte tail must survive.
const Bytes kEdit(120, 0x99);

// The expected result of a save: kSave's 300 bytes with kEdit over positions 0 to 119; the copy
// needs kEdit to be no longer than kSave.
Bytes savedEdit()
{
    Bytes file = kSave;
    std::copy(kEdit.begin(), kEdit.end(), file.begin());
    return file;
}

// S, B, O: the save's, the backup's and another file's first content; N:
// the save with the edit over its start.
std::string label(const Bytes& content)
{
    if (content == kSave)
        return "S";
    if (content == kBackup)
        return "B";
    if (content == kOther)
        return "O";
    if (content == savedEdit())
        return "N";
    // Anything else shows its size, for example an empty file as ?0, so a failed comparison of
    // descriptions still hints at what was written.
    return "?" + std::to_string(content.size());
}

const Bytes& contentOf(char label)
{
    return label == 'S' ? kSave : label == 'B' ? kBackup : kOther;
}

// Makes one entry: "name/" a folder, "name=S" a file (S, B or O),
// "name=pipe" a FIFO, "name->target" a symbolic link, "name<=other" a
// second hard link to other.
void make(const fs::path& dir, const std::string& entry)
{
    // A trailing slash makes a folder, as in saves/, which later entries such as saves/1=S then
    // fill; the setUp list must name the folder first.
    if (entry.back() == '/') {
        fs::create_directory(dir / entry);
    } else if (const auto arrow = entry.find("->"); arrow != std::string::npos) {
        // The text after the arrow becomes the link's content unchanged, so it is resolved against
        // the link's folder: pilot.BKP->other.iff points at the other.iff beside it.
        fs::create_symlink(entry.substr(arrow + 2), dir / entry.substr(0, arrow));
    } else if (const auto hard = entry.find("<="); hard != std::string::npos) {
        // A hard link needs its target to exist already, so for pilot.BKP<=other.iff the row must
        // list other.iff earlier.
        fs::create_hard_link(dir / entry.substr(hard + 2), dir / entry.substr(0, hard));
    } else if (const auto equals = entry.find('='); entry.substr(equals + 1) == "pipe") {
        REQUIRE(::mkfifo((dir / entry.substr(0, equals)).c_str(), 0644) == 0);
    } else {
        REQUIRE(writeFileBytes(dir / entry.substr(0, equals), contentOf(entry[equals + 1])));
    }
}

// Every name in the folder and below, in the notation above (a hard link
// shows as the file it is), sorted and joined by spaces.
std::string describe(const fs::path& dir, const fs::path& under = {})
{
    // Recurses into each folder: the folder's item is its name, a slash and a space followed by
    // its own sorted description, so real/ holding pilot.iff=B becomes the single item "real/
    // real/pilot.iff=B".
    Names names;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir / under)) {
        const fs::path name = under / entry.path().filename();
        // symlink_status does not follow the link, so a loop of links or a link to a pipe is
        // reported as a link and never opened.
        const fs::file_status status = entry.symlink_status();
        if (fs::is_symlink(status))
            names.push_back(name.string() + "->" + fs::read_symlink(entry.path()).string());
        else if (fs::is_directory(status))
            names.push_back(name.string() + "/ " + describe(dir, name));
        else if (fs::is_fifo(status))
            names.push_back(name.string() + "=pipe");
        else
            names.push_back(name.string() + "=" + label(fileBytes(entry.path())));
    }
    // Sorting makes the text independent of listing order.
    std::sort(names.begin(), names.end());
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : " ") + name;
    return text;
}

enum class Gesture { Save, Restore };

// A restore ignores kEdit; both gestures return errorOf's number, 0 on success.
int perform(Gesture gesture, const Path& name, std::string* description = nullptr)
{
    return gesture == Gesture::Save ? errorOf([&] { writeSaveWithBackup(name, kEdit); }, description)
                                    : errorOf([&] { swapWithBackup(name); }, description);
}

// The gesture in a child process as the files' owner (nobody, when the
// test runs as root), the error number as its exit status.
int performAsOwner(Gesture gesture, const Path& name)
{
    // Forking keeps the change of user in the child, so the test process keeps root for the rows
    // that follow.
    const pid_t child = ::fork();
    if (child == 0) {
        // The group is set before the user because once the user is no longer root it may not
        // change its group; a failed drop exits with 255, which no row expects.
        if (::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
            ::_exit(255);
        ::_exit(perform(gesture, name));
    }
    int status = 0;
    // Returns -1 when the fork or the wait fails or the child ends by a signal; only the low eight
    // bits of the child's number survive as its status, so rows run this way must expect numbers
    // below 256.
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

} // namespace

TEST_CASE("edge cases: what every file of the folder holds after a save or a restore")
{
    // A says left empty matches any description, since find of an empty string returns 0; rows run
    // as the owner never fill the description, so they must leave says empty.
    struct Row
    {
        const char* what;
        Names setUp;
        Gesture gesture;
        const char* name; // the save as given
        int number;
        const char* after; // empty: as set up
        const char* says = ""; // in the report
        const char* readOnly = nullptr; // made read-only, the gesture run as its owner
    };
    const Gesture save = Gesture::Save;
    const Gesture restore = Gesture::Restore;
    // The short-name rows follow from the backup replacing the last three characters of the whole
    // path: abc gives BKP in the same folder, while saves/1 would give saveBKP in the scratch
    // folder itself, where an O file waits to show it is untouched.
    const Row rows[] = {
        {"a save", {"pilot.iff=S", "pilot.BKP=B"}, save, "pilot.iff", 0, "pilot.BKP=S pilot.iff=N"},
        {"a restore", {"pilot.iff=S", "pilot.BKP=B"}, restore, "pilot.iff", 0, "pilot.BKP=S pilot.iff=B"},
        {"a three-character name: the backup is BKP", {"abc=S"}, save, "abc", 0, "BKP=S abc=N"},
        {"a one-character name would put the backup in the parent folder",
         {"saves/", "saves/1=S", "saveBKP=O"}, save, "saves/1", 5, "", "too short for a backup"},
        {"the same, restored", {"saves/", "saves/1=S", "saveBKP=O"}, restore, "saves/1", 5, ""},
        {"a two-character name", {"s/", "s/ab=S", "BKP=O"}, save, "s/ab", 5, ""},
        {"a link at the backup's name is replaced, not written through",
         {"pilot.iff=S", "pilot.BKP->other.iff", "other.iff=O"}, save, "pilot.iff", 0,
         "other.iff=O pilot.BKP=S pilot.iff=N"},
        {"the same, restored: the link's target is read, never written",
         {"pilot.iff=S", "pilot.BKP->other.iff", "other.iff=O"}, restore, "pilot.iff", 0,
         "other.iff=O pilot.BKP=S pilot.iff=O"},
        {"a backup name that links back to the save", {"pilot.iff=S", "pilot.BKP->pilot.iff"}, restore,
         "pilot.iff", 321, ""},
        {"a backup that is a hard link of another file",
         {"pilot.iff=S", "other.iff=O", "pilot.BKP<=other.iff"}, save, "pilot.iff", 0,
         "other.iff=O pilot.BKP=S pilot.iff=N"},
        {"a save with a second hard link: the other name keeps the old bytes",
         {"pilot.iff=S", "copy.iff<=pilot.iff"}, save, "pilot.iff", 0,
         "copy.iff=S pilot.BKP=S pilot.iff=N"},
        {"a linked save is restored through its link",
         {"real/", "real/pilot.iff=S", "link.iff->real/pilot.iff", "link.BKP=B"}, restore, "link.iff", 0,
         "link.BKP=S link.iff->real/pilot.iff real/ real/pilot.iff=B"},
        {"a linked save is saved through its link",
         {"real/", "real/pilot.iff=S", "link.iff->real/pilot.iff"}, save, "link.iff", 0,
         "link.BKP=S link.iff->real/pilot.iff real/ real/pilot.iff=N"},
        {"a FIFO is refused at once", {"pilot.iff=pipe", "pilot.BKP=B"}, save, "pilot.iff", 75, "",
         "Not a regular file but a named pipe: "},
        {"the same, restored", {"pilot.iff=pipe", "pilot.BKP=B"}, restore, "pilot.iff", 75, ""},
        {"a FIFO at the backup's name is not read", {"pilot.iff=S", "pilot.BKP=pipe"}, restore, "pilot.iff",
         75, "", "named pipe"},
        {"a loop of links", {"pilot.iff->loop.iff", "loop.iff->pilot.iff", "pilot.BKP=B"}, restore,
         "pilot.iff", 76, "", "Too many levels of symbolic links: "},
        {"the same, saved", {"pilot.iff->loop.iff", "loop.iff->pilot.iff", "pilot.BKP=B"}, save,
         "pilot.iff", 76, ""},
        {"no backup to restore", {"pilot.iff=S"}, restore, "pilot.iff", 53, ""},
        {"a restore that did not finish", {"pilot.iff=S", "pilot.BKP=B", "pilot.iff.restoring=O"}, restore,
         "pilot.iff", 58, ""},
        {"a read-only save keeps the old backup", {"pilot.iff=S", "pilot.BKP=B"}, save, "pilot.iff", 70, "", "",
         "pilot.iff"},
        {"the same, restored", {"pilot.iff=S", "pilot.BKP=B"}, restore, "pilot.iff", 70, "", "", "pilot.iff"},
    };
    for (const Row& row : rows) {
        CAPTURE(std::string(row.what));
        ScratchDir dir;
        for (const std::string& entry : row.setUp)
            make(dir.path(), entry);
        const std::string before = describe(dir.path());
        const Path name((dir / row.name).native());
        int number = 0;
        std::string description;
        if (row.readOnly) {
            // Making the save 0444 and the folder 0777 leaves only the file's own mode to refuse
            // the write, since its owner may still create names in the folder.
            REQUIRE(::chmod((dir / row.readOnly).c_str(), 0444) == 0);
            REQUIRE(::chmod(dir.path().c_str(), 0777) == 0);
            // Root passes mode checks, so under root every entry is given to kNobody, with lchown
            // so that a link is changed itself rather than its target; the substring up to '='
            // turns pilot.iff=S into pilot.iff.
            if (::geteuid() == 0) {
                for (const std::string& entry : row.setUp)
                    REQUIRE(::lchown((dir / entry.substr(0, entry.find('='))).c_str(), kNobody, kNobody) == 0);
            }
            number = performAsOwner(row.gesture, name);
        } else {
            number = perform(row.gesture, name, &description);
        }
        CHECK(number == row.number);
        CHECK(description.find(row.says) != std::string::npos);
        CHECK(describe(dir.path()) == (*row.after ? row.after : before));
    }
}

// CI runs as root: root edits a player's save, as with sudo.
TEST_CASE("another user's save keeps its owner, group and mode; the backup gets them")
{
    if (::geteuid() != 0) {
        MESSAGE("giving a file to another user needs root: case not run");
        return;
    }
    constexpr uid_t kPlayer = 4321;
    constexpr gid_t kGroup = 8765;
    // Four runs: both gestures, each with a save mode of 0600 and 0640, so the backup's 0644 is
    // always wider than the save's.
    for (const Gesture gesture : {Gesture::Save, Gesture::Restore}) {
        for (const mode_t mode : {0600, 0640}) {
            CAPTURE(int(gesture));
            CAPTURE(mode);
            ScratchDir dir;
            const fs::path save = dir / "pilot.iff";
            const fs::path backup = dir / "pilot.BKP";
            REQUIRE(writeFileBytes(save, kSave));
            REQUIRE(writeFileBytes(backup, kBackup)); // root's, and wider than the save
            REQUIRE(::chown(save.c_str(), kPlayer, kGroup) == 0);
            REQUIRE(::chmod(save.c_str(), mode) == 0);
            REQUIRE(::chmod(backup.c_str(), 0644) == 0);

            CHECK(perform(gesture, Path(save.native())) == 0);
            for (const fs::path& file : {save, backup}) {
                CAPTURE(file.filename().string());
                struct stat info {};
                REQUIRE(::stat(file.c_str(), &info) == 0);
                CHECK(info.st_uid == kPlayer);
                CHECK(info.st_gid == kGroup);
                CHECK((info.st_mode & 07777) == mode);
            }
        }
    }
}

// The program ignores SIGXFSZ, so a write past the limit fails with EFBIG.
TEST_CASE("a limit on file sizes fails with the disk-full report and changes nothing")
{
    // limit is the RLIMIT_FSIZE value in bytes; edit is the length of the image a save writes,
    // unused by a restore.
    struct Row
    {
        const char* what;
        Gesture gesture;
        std::size_t limit;
        std::size_t edit; // the bytes a save lays over the file
    };
    // With the 300-byte save: a limit of 250 stops the 300-byte copy the backup needs; a limit of
    // 350 lets that copy through but not the 400-byte edit that grows the save; the restore under
    // 250 cannot write the 300-byte save's content.
    const Row rows[] = {
        {"a save larger than the limit", Gesture::Save, kSave.size() - 50, kEdit.size()},
        {"a save that grows past the limit, its backup within it", Gesture::Save, kSave.size() + 50,
         kSave.size() + 100},
        {"a restore", Gesture::Restore, kSave.size() - 50, 0},
    };
    for (const Row& row : rows) {
        CAPTURE(std::string(row.what));
        ScratchDir dir;
        REQUIRE(writeFileBytes(dir / "pilot.iff", kSave));
        REQUIRE(writeFileBytes(dir / "pilot.BKP", kBackup));
        const std::string before = describe(dir.path());
        const Path save((dir / "pilot.iff").native());
        const pid_t child = ::fork();
        REQUIRE(child >= 0);
        if (child == 0) {
            const rlimit limit{row.limit, row.limit};
            // A failure to ignore the signal or set the limit exits with 255, which fails the
            // DiskFull check.
            if (std::signal(SIGXFSZ, SIG_IGN) == SIG_ERR || ::setrlimit(RLIMIT_FSIZE, &limit) != 0)
                ::_exit(255);
            ::_exit(row.gesture == Gesture::Save
                        ? errorOf([&] { writeSaveWithBackup(save, Bytes(row.edit, 0x99)); })
                        : errorOf([&] { swapWithBackup(save); }));
        }
        int status = 0;
        REQUIRE(::waitpid(child, &status, 0) == child);
        REQUIRE(WIFEXITED(status));
        CHECK(WEXITSTATUS(status) == ErrorNumber::DiskFull);
        CHECK(describe(dir.path()) == before);
    }
}
