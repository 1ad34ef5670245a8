#include "files/save_file.h"

#include "errors/runtime_error.h"
#include "files/file_access.h"
#include "system_files.h"
#include "text/ascii.h"

namespace pilotedit::files {
namespace {

SameFileTest& sameFileTest()
{
    static SameFileTest test;
    return test;
}

bool sameFile(const Path& a, const Path& b)
{
    return sameFileTest() ? sameFileTest()(a, b) : sameFileOnDisk(a, b);
}

// The backup's name differs from the save's only in "BKP", so ASCII
// letter case is all a case-insensitive disk could fold.
bool sameNameIgnoringCase(const Path& a, const Path& b)
{
    using View = std::basic_string_view<Path::NativeString::value_type>;
    return text::equalIgnoringAsciiCase(View(a.native()), View(b.native()));
}

// The save's last three characters, as the player sees them.
std::string endingOf(const Path& save)
{
    const std::size_t count = save.characterCount();
    const std::string whole = save.displayText();
    const std::string head = save.leftCharacters(count - 3).displayText();
    return whole.substr(head.size());
}

// Anything written since the caller read the save would be lost under its
// older copy: the save's whole content must be what the caller holds.
void refuseChangedSave(const Path& save, const std::vector<std::uint8_t>& content,
                       const std::vector<std::uint8_t>& onDisk)
{
    if (content == onDisk)
        return;
    raiseError(ErrorNumber::SaveChangedOnDisk,
               standardDescription(ErrorNumber::SaveChangedOnDisk) + " after it was opened: "
                   + save.displayText()
                   + " was written by another program (the game, or a second pilotedit window)."
                     " Nothing was saved; open the save again to see the newer values");
}

} // namespace

std::vector<std::uint8_t> readSave(const Path& save, std::size_t limit)
{
    return readFileHead(save, limit);
}

Path backupFileName(const Path& save)
{
    // The three characters must come from the save's own name, or the
    // backup would land in another folder, over whatever file is there.
    if (save.fileName().characterCount() < 3) {
        raiseError(ErrorNumber::InvalidCall,
                   "The save's name is too short for a backup beside it: " + save.displayText()
                       + ". Rename the save (for example to pilot.iff) and open it again");
    }
    return save.leftCharacters(save.characterCount() - 3) + "BKP";
}

void refuseBackupThatIsTheSave(const Path& save, const Path& backup)
{
    // Copying the save over itself and then overlaying it would leave no
    // backup of the old pilot at all.
    if (sameNameIgnoringCase(backup, save)) {
        raiseError(ErrorNumber::NotASaveFile,
                   "The backup would overwrite the save itself: " + save.displayText()
                       + " ends in " + endingOf(save)
                       + ". Rename the save (for example to .iff) and open it again");
    }
    // A link, or a disk that folds names in ways the test above does not.
    if (sameFile(save, backup)) {
        raiseError(ErrorNumber::NotASaveFile,
                   "The backup would overwrite the save itself: " + backup.displayText()
                       + " is the same file as " + save.displayText()
                       + ". Rename the save (for example to .iff) and open it again");
    }
}

void writeSaveWithBackup(const Path& name, const std::vector<std::uint8_t>& bytes,
                         const std::vector<std::uint8_t>& onDisk)
{
    const Path save = longFormOf(name);
    // Read once: what is checked against the caller's copy is what the
    // backup and the new save are made of.
    const std::vector<std::uint8_t> content = readBytes(save, kWholeFile);
    refuseChangedSave(save, content, onDisk);
    const Path backup = backupFileName(save);
    refuseBackupThatIsTheSave(save, backup);
    // All that can be checked before the old backup is replaced: the save
    // can be written, and its new content is complete and flushed.
    refuseUnwritable(save, "while saving");
    writeSaveOverlay(save, content, bytes, [&] { writeBackupCopy(backup, content, save); });
}

void setSameFileTest(SameFileTest test)
{
    sameFileTest() = std::move(test);
}

} // namespace pilotedit::files
