// libFuzzer target over the form driven as a player would drive the
// window: an arbitrary file opened, then an arbitrary sequence of
// gestures (choose a row, type into a list, finish typing, edit the
// kills, click an option, save, open again or cancel, and a failure of
// the disk at some step of the next save).
//
// What must hold: the form never crashes, and every refusal is a report;
// a save changes no byte of the file outside the six fields and never its
// length; the backup of a save that got past the backup holds the bytes
// on disk before it; a save that fails leaves the save as it was.
//
// Input: byte 0 picks the locale's symbols (and, in its top bit, to start
// without opening the file), bytes 1-2 the file's length
// (up to 2100), then the file, then the gestures.

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include "errors/fatal_report.h"
#include "errors/runtime_error.h"
#include "files/file_access.h"
#include "form/pilot_form.h"
#include "fuzz_support.h"
#include "locale_symbols.h"
#include "report_catcher.h"
#include "savedata/pilot_record.h"

using namespace pilotedit;
using namespace pilotedit::form;
using fuzz::Bytes;
using fuzz::check;

namespace {

class Host : public FormHost
{
public:
    std::optional<files::Path> chooseFileToOpen(const OpenRequest&) override
    {
        return cancel ? std::nullopt : std::optional(file);
    }
    void showControl(ControlId) override {}
    void closeWindow() override {}
    files::Path file;
    bool cancel = false;
};

constexpr int kDistances[] = {FieldDistance::Mission,  FieldDistance::Rank,
                              FieldDistance::Access,   FieldDistance::KillsLow,
                              FieldDistance::KillsHigh, FieldDistance::Difficulty,
                              FieldDistance::PilotModel};

constexpr files::WriteStep kSaveSteps[] = {
    files::WriteStep::BackupOpen, files::WriteStep::BackupWrite,   files::WriteStep::BackupCommit,
    files::WriteStep::BackupSyncFolder, files::WriteStep::SaveOpen, files::WriteStep::SaveWrite,
    files::WriteStep::SaveFlush,  files::WriteStep::SaveCommit,    files::WriteStep::SaveSyncFolder,
};

// Which of the steps come after the backup is in place.
bool backupDoneBefore(files::WriteStep step)
{
    // The new save is written and flushed first, then the backup replaced,
    // then the save renamed into place.
    return step == files::WriteStep::BackupSyncFolder || step == files::WriteStep::SaveCommit
        || step == files::WriteStep::SaveSyncFolder;
}

std::string caseFlipped(std::string text, std::uint8_t mask)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        char& c = text[i];
        if ((mask >> (i % 8)) & 1) {
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
            else if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Reader input(data, size);
    const auto& table = fuzz::localeSymbols();
    const std::uint8_t first = input.byte();
    const NumberSymbols& symbols = table[first % table.size()];
    const std::size_t length = (input.byte() | (std::size_t(input.byte()) << 8)) % 2101;
    const Bytes file = input.bytes(length);

    const std::filesystem::path folder = fuzz::scratchFolder("pilotedit-fuzz-form");
    const std::filesystem::path save = folder / "pilot.iff";
    const std::filesystem::path backup = folder / "pilot.BKP";
    // The files as this input starts them; written only when they differ
    // from what the last input left.
    static std::optional<Bytes> onDiskLast;
    static bool backupLeft = true;
    if (backupLeft) {
        std::error_code ignored;
        std::filesystem::remove(backup, ignored);
        backupLeft = false;
    }
    if (!onDiskLast || *onDiskLast != file) {
        fuzz::writeAll(save, file);
        onDiskLast = file;
    }

    ReportCatcher report; // the report as the window would show it, kept instead of ending
    std::optional<files::WriteStep> fault;
    files::setWriteFaultHook([&fault](files::WriteStep step) -> files::FileError {
        if (fault && step == *fault)
            return {ErrorNumber::DiskFull, "No space left on device"};
        return {};
    });

    Host host;
    host.file = files::Path(save.native());
    PilotForm form(host, symbols);
    form.Form_Load();
    // Most runs start as the player does: with the file opened.
    if (!(first & 0x80))
        form.cmdOpen_Click();
    int saves = 0;
    for (int gesture = 0; gesture < 48 && !input.empty() && report.text.empty(); ++gesture) {
        const std::uint8_t op = input.byte();
        ListControl* const lists[] = {&form.cboMission, &form.cboRank, &form.cboAccess,
                                      &form.cboDifficulty};
        ListControl& list = *lists[(op >> 4) & 3];
        switch ((op & 0x0F) % 10) {
        case 0: list.userSelect(static_cast<int>(input.byte()) - 2); break;
        case 1: {
            const std::uint8_t how = input.byte();
            if (how & 0x80 && list.ListCount() > 0)
                list.userType(caseFlipped(list.items()[how % list.ListCount()].text, input.byte()));
            else
                list.userType(input.text(24));
            break;
        }
        case 2: list.userFinishTyping(); break;
        case 3: form.txtKills.userEdit(input.text(24)); break;
        case 4: form.opMale.userSelect(); break;
        case 5: form.opFemale.userSelect(); break;
        case 6:
        case 7: {
            if (saves++ >= 4)
                break;
            bool hadBackup = false;
            const Bytes onDisk = fuzz::readAll(save);
            const Bytes backupBefore = fuzz::readAll(backup, &hadBackup);
            const bool opened = !form.CommonDialog1.FileName().empty();
            const int markerOffset = form.markerPos() - 1;
            form.cmdSave_Click();
            onDiskLast.reset();
            backupLeft = true;
            const Bytes after = fuzz::readAll(save);
            bool hasBackup = false;
            const Bytes backupAfter = fuzz::readAll(backup, &hasBackup);
            if (!opened) {
                check(after == onDisk && hasBackup == hadBackup, "a save with no file wrote");
                break;
            }
            check(after.size() == onDisk.size(), "a save changed the file's length");
            if (!report.text.empty()) {
                // The one failure here is the injected one.
                check(fault.has_value(), "a save failed with no fault");
                const bool savedAnyway = *fault == files::WriteStep::SaveSyncFolder;
                check(savedAnyway || after == onDisk, "a failed save changed the save");
                check(backupDoneBefore(*fault) ? backupAfter == onDisk
                                               : (hasBackup == hadBackup && backupAfter == backupBefore),
                      "a failed save left a wrong backup");
                break;
            }
            check(hasBackup && backupAfter == onDisk, "the backup does not hold the bytes before the save");
            std::set<std::size_t> fields;
            for (int distance : kDistances)
                fields.insert(static_cast<std::size_t>(markerOffset + distance));
            for (std::size_t i = 0; i < after.size(); ++i) {
                if (!fields.count(i) && after[i] != onDisk[i])
                    fuzz::fail("a save changed a byte outside the six fields");
            }
            break;
        }
        case 8:
            host.cancel = input.byte() & 1;
            form.cmdOpen_Click();
            break;
        case 9: fault = kSaveSteps[input.byte() % std::size(kSaveSteps)]; break;
        }
    }
    files::setWriteFaultHook({});
    // Every report is one the window could give: no internal error.
    if (!report.text.empty())
        check(report.text.find("Error Number: 51\r\n") == std::string::npos, "an internal error");
    return 0;
}
