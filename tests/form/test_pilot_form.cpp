// The window's handlers on the form itself: no toolkit, no display.
#include <doctest/doctest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "files/file_access.h"
#include "files/save_file.h"
#include "form/pilot_form.h"
#include "error_of.h"
#include "form_harness.h"
#include "report_catcher.h"

namespace fs = std::filesystem;
using pilotedit::form::ControlId;
using pilotedit::form::FileCaption;
using pilotedit::form::FileFilter;
using pilotedit::form::NumberSymbols;

namespace {

// Drives the save editor's form through a FormHarness with no toolkit or display. Each test opens
// a fixture or a written save, acts as the user would (userSelect, userType, userEdit or a
// button's Click handler), then checks the controls, the image bytes, the file label and the files
// on disk. ReportCatcher counts the error boxes and holds the number, module, description and exit
// status of the last one. Folder snapshots taken before an action show that a failing open or save
// leaves every file and backup as it was. kMarkerSlot is where markerPos should point once a
// fixture has opened.
constexpr int kMarkerSlot = kFixtureMarkerOffset + 1;

// A decimal comma and a dot for grouping. With these symbols "1.000" reads as 1000 and "1,000"
// reads as 1, which the locale kills test relies on.
NumberSymbols germanSymbols()
{
    NumberSymbols symbols;
    symbols.decimal = ",";
    symbols.group = ".";
    return symbols;
}

// Every entry of a folder with its content ("<dir>" for a folder), so a
// test can tell that nothing was created, removed or changed.
std::map<std::string, std::vector<std::uint8_t>> snapshot(const fs::path& folder)
{
    std::map<std::string, std::vector<std::uint8_t>> entries;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        // A folder is entered as three fixed bytes, so a folder that turns into a file (or a file
        // into a folder) changes the map. Keying by name makes the comparison independent of the
        // order in which the directory is iterated.
        entries[name] = entry.is_directory() ? std::vector<std::uint8_t>{'<', 'd', '>'}
                                             : fileBytes(entry.path());
    }
    return entries;
}

} // namespace

TEST_CASE("at load the lists hold the code tables in order and nothing is selected or shown")
{
    ReportCatcher catcher;
    FormHarness h;
    struct Row
    {
        ControlId list;
        const char* text;
        int code;
    };
    // Every row of every list, in the list's order.
    const Row rows[] = {
        {ControlId::cboMission, "01: Defend Convoy", 1},
        {ControlId::cboMission, "02: Escort General's Convoy", 2},
        {ControlId::cboMission, "03: Retrieve Data Recorder", 3},
        {ControlId::cboMission, "04: Defend Condor Satellite Drop", 4},
        {ControlId::cboMission, "05: Defend Cargo Carriers", 5},
        {ControlId::cboMission, "06: Escort Convoy to Ft. Baxter", 6},
        {ControlId::cboMission, "07: Attack Carrier Ramases", 7},
        {ControlId::cboMission, "08: Defend the Reliant", 8},
        {ControlId::cboMission, "09: Capture the Berijev", 9},
        {ControlId::cboMission, "10: Attack Latov Asteroid Base", 10},
        {ControlId::cboMission, "11: Attack the Supercarrier Czar", 11},
        {ControlId::cboMission, "12: Recover Fuel Cells", 14},
        {ControlId::cboMission, "13: Escort Bombing Run", 15},
        {ControlId::cboMission, "14: Destroy Warp Facility", 16},
        {ControlId::cboMission, "15: Defend Reliant", 18},
        {ControlId::cboMission, "16: Recon Patrol", 19},
        {ControlId::cboMission, "17: Capture Admiral Kulov", 20},
        {ControlId::cboMission, "18: Destroy Ion Cannon", 21},
        {ControlId::cboMission, "19: Prisoner Rescue", 23},
        {ControlId::cboMission, "20: Intercept Coalition Convoy", 24},
        {ControlId::cboMission, "21: Attack Coalition 2nd Fleet", 25},
        {ControlId::cboMission, "22: Capture Cargo Carrier", 26},
        {ControlId::cboMission, "23: Bomber Sneak Attack", 27},
        {ControlId::cboMission, "24: Attack Coalition Base", 28},
        {ControlId::cboRank, "2nd Lieutenant", 0},
        {ControlId::cboRank, "1st Lieutenant", 1},
        {ControlId::cboRank, "Flight Lieutenant", 2},
        {ControlId::cboRank, "Captain", 3},
        {ControlId::cboRank, "Flight Captain", 4},
        {ControlId::cboRank, "Lt. Commander", 5},
        {ControlId::cboRank, "Commander", 6},
        {ControlId::cboRank, "Flight Commander", 7},
        {ControlId::cboRank, "SQDR. Commander", 8},
        {ControlId::cboAccess, "Bronze", 0},
        {ControlId::cboAccess, "Silver", 1},
        {ControlId::cboAccess, "Gold", 2},
        {ControlId::cboAccess, "Platinum", 3},
        {ControlId::cboDifficulty, "Easy", 0},
        {ControlId::cboDifficulty, "Medium", 1},
        {ControlId::cboDifficulty, "Hard", 2},
    };
    // Counts the rows already checked for each list, so each row is compared with the next item of
    // its own list even though the lists' rows follow one another in one table.
    std::map<ControlId, int> rowsOf;
    for (const Row& row : rows) {
        const std::string text = row.text;
        CAPTURE(text);
        const auto& list = *h.form.list(row.list);
        // Post-increment: the first cboRank row checks index 0 and leaves the count at 1. After
        // the loop the map holds each list's expected length.
        const int index = rowsOf[row.list]++;
        // Without this guard a short list would index items() out of range. FAIL_CHECK records the
        // failure and the loop goes on, so every missing row is reported.
        if (index >= list.ListCount()) {
            FAIL_CHECK("the list ends before this row");
            continue;
        }
        CHECK(list.items()[static_cast<std::size_t>(index)].text == text);
        CHECK(list.ItemData(index) == row.code);
    }
    // Compares each list's length with its row count, so extra items fail too, and checks that
    // nothing is selected yet.
    for (const auto& listRows : rowsOf) {
        const ControlId id = listRows.first;
        CAPTURE(pilotedit::form::layoutOf(id).name);
        CHECK(h.form.list(id)->ListCount() == listRows.second);
        CHECK(h.form.list(id)->ListIndex() == -1);
    }
    // Before any open the label shows "(none)", the caption is None, the limit label is hidden and
    // neither option button is set.
    CHECK(h.fileLabel() == "(none)");
    CHECK(h.form.fileCaption() == FileCaption::None);
    CHECK(!h.form.lblMax.Visible());
    CHECK(h.form.txtKills.Text().empty());
    CHECK(!h.form.opMale.Value());
    CHECK(!h.form.opFemale.Value());
    CHECK(!catcher.reported());
}

TEST_CASE("an open shows the save and leaves the image as read")
{
    struct Row
    {
        const char* name;
        int mission, rank, access, kills, difficulty, model;
        int missionIndex;
        bool maxShown;
    };
    // missionIndex is the list position of the mission code, taken from the load table: code 5 is
    // index 4, code 14 is index 11 (codes 12 and 13 have no row), and code 28 is the last index,
    // 23. Only a count of exactly 25000 shows lblMax; 24999 leaves it hidden.
    const Row rows[] = {
        {"typical", 5, 3, 1, 1234, 1, 0, 4, false},
        {"mission code 14, female", 14, 8, 3, 0, 2, 1, 11, false},
        {"first of all", 1, 0, 0, 255, 0, 0, 0, false},
        {"last mission", 28, 5, 2, 256, 1, 1, 23, false},
        {"exactly 25000 kills", 7, 2, 0, 25000, 0, 0, 6, true},
        {"24999 kills", 7, 2, 0, 24999, 0, 0, 6, false},
    };
    for (const Row& row : rows) {
        CAPTURE(row.name);
        ReportCatcher catcher;
        FormHarness h;
        PilotFields fields = killsFields(row.kills);
        fields.mission = row.mission;
        fields.rank = row.rank;
        fields.access = row.access;
        fields.difficulty = row.difficulty;
        fields.model = row.model;
        // Writes the fixture under the given name and opens it through the form, returning the
        // path that was written.
        const fs::path file = h.openFixture(fields, "Pilot Save.iff");

        CHECK(!catcher.reported());
        CHECK(h.form.cboMission.ListIndex() == row.missionIndex);
        CHECK(h.form.cboRank.ListIndex() == row.rank);
        CHECK(h.form.cboAccess.ListIndex() == row.access);
        CHECK(h.form.cboDifficulty.ListIndex() == row.difficulty);
        CHECK(h.form.txtKills.Text() == std::to_string(row.kills));
        CHECK(h.form.opMale.Value() == (row.model == 0));
        CHECK(h.form.opFemale.Value() == (row.model == 1));
        CHECK(h.form.lblMax.Visible() == row.maxShown);
        CHECK(h.fileLabel() == "Pilot Save.iff");
        CHECK(h.form.fileCaption() == FileCaption::Clean);
        CHECK(h.form.CommonDialog1.FileName() == FormHarness::path(file));
        CHECK(h.form.pilotValues().missionCode == row.mission);
        CHECK(h.form.pilotValues().kills == row.kills);
        // The marker is expected one past the offset at which the fixture wrote it.
        CHECK(h.form.markerPos() == kMarkerSlot);
        // The handlers wrote back what was read: the image is the file.
        CHECK(h.imageBytes() == fileBytes(file));
    }
}

TEST_CASE("the display runs each control's handler nested, in step order")
{
    FormHarness h;
    // Clears the record of displayed controls so that only what this open shows is compared.
    h.shown.clear();
    h.openFixture(killsFields(30000));
    // Each control is shown as it changes, the label last; the kills box
    // twice, its nested run limiting the text to 25000.
    const std::vector<ControlId> expected = {
        ControlId::cboMission, ControlId::lblFile, ControlId::cboRank,  ControlId::lblFile,
        ControlId::cboAccess,  ControlId::lblFile, ControlId::cboDifficulty, ControlId::lblFile,
        ControlId::txtKills,   ControlId::txtKills, ControlId::lblMax,  ControlId::lblFile,
        ControlId::lblMax,     ControlId::lblFile, ControlId::opMale,   ControlId::lblFile,
        ControlId::lblFile};
    // The expected list holds 17 displays. Each list change is followed by a label refresh. The
    // kills box appears twice because its handler rewrites 30000 as 25000, which runs the handler
    // again inside the first run. Each of those runs shows lblMax and then the label.
    CHECK(h.shown == expected);
}

TEST_CASE("an open limits kills above 25000 and says the image differs from the file")
{
    ReportCatcher catcher;
    FormHarness h;
    const fs::path file = h.openFixture(killsFields(30000));
    CHECK(!catcher.reported());
    CHECK(h.form.txtKills.Text() == "25000");
    CHECK(h.form.lblMax.Visible());
    // The kills count is two bytes, high at distance 46 and low at 45: 25000 = 97 * 256 + 168, so
    // the image holds the limited count.
    CHECK(h.imageByte(46) == 97);
    CHECK(h.imageByte(45) == 168);
    // pilotValues keeps the count as read from the file; only the text box and the image are
    // limited.
    CHECK(h.form.pilotValues().kills == 30000);
    CHECK(h.fileLabel() == "save.iff*");
    CHECK(h.form.fileCaption() == FileCaption::Edited);
    // An open writes nothing to disk: the file still holds 30000 until a save.
    CHECK(fileBytes(file) == makeSave(600, kFixtureMarkerOffset, killsFields(30000)));

    // The file is still the one read, so the limited count can be saved.
    h.form.cmdSave_Click();
    CHECK(!catcher.reported());
    // Saving writes the limited image, so the file now holds 25000 in place of 30000.
    CHECK(fileBytes(file) == makeSave(600, kFixtureMarkerOffset, killsFields(25000)));
}

TEST_CASE("an open keeps the controls the save has no value for")
{
    struct Row
    {
        const char* name;
        int firstMission, firstModel, secondMission, secondModel, missionIndex;
    };
    // Codes with no list item: mission 12 falls between the items for codes 11 and 14, mission 29
    // lies past the last code, 28. Models 2 and 255 are neither male (0) nor female (1). In each
    // case the control keeps what the first open set, so missionIndex and the option buttons
    // follow the first save.
    const Row rows[] = {
        {"unknown mission after mission 5", 5, 1, 12, 1, 4},
        {"mission 29 after mission 14", 14, 0, 29, 0, 11},
        {"unknown pilot model after female", 5, 1, 6, 2, 5},
        {"unknown pilot model after male", 5, 0, 6, 255, 5},
    };
    for (const Row& row : rows) {
        CAPTURE(row.name);
        ReportCatcher catcher;
        FormHarness h;
        PilotFields first;
        first.mission = row.firstMission;
        first.model = row.firstModel;
        h.openFixture(first, "first.iff");
        PilotFields second;
        second.mission = row.secondMission;
        second.model = row.secondModel;
        // A rank the list does hold, to show that the rest of the second save still loads around
        // the unknown values.
        second.rank = 7;
        const fs::path file = h.openFixture(second, "second.iff");

        CHECK(!catcher.reported());
        CHECK(h.form.cboMission.ListIndex() == row.missionIndex);
        CHECK(h.form.opMale.Value() == (row.firstModel == 0));
        CHECK(h.form.opFemale.Value() == (row.firstModel == 1));
        CHECK(h.form.cboRank.ListIndex() == 7);
        // Controls that kept an older value write nothing back, so the image stays equal to the
        // second file.
        CHECK(h.imageBytes() == fileBytes(file));
        CHECK(h.fileLabel() == "second.iff");
    }
}

TEST_CASE("a second open drops unsaved edits without a question")
{
    ReportCatcher catcher;
    FormHarness h;
    const fs::path file = h.openFixture();
    h.form.cboRank.userSelect(4);
    CHECK(h.fileLabel() == "save.iff*");
    PilotFields other;
    other.rank = 1;
    h.openFixture(other, "other.iff");
    CHECK(h.fileLabel() == "other.iff");
    CHECK(h.form.cboRank.ListIndex() == 1);
    // The first file on disk still holds the plain fixture; the rank edit was never written.
    CHECK(fileBytes(file) == makeSave(600, kFixtureMarkerOffset));
    CHECK(!catcher.reported());
}

TEST_CASE("a cancelled dialog changes nothing, and the next one starts in the last folder")
{
    ReportCatcher catcher;
    FormHarness h;
    // nullopt answers the dialog as a cancel.
    h.open(std::nullopt);
    CHECK(!catcher.reported());
    CHECK(h.fileLabel() == "(none)");
    CHECK(h.form.cboMission.ListIndex() == -1);
    CHECK(h.form.txtKills.Text().empty());
    REQUIRE(h.requests.size() == 1);
    const std::vector<FileFilter>& filters = h.requests[0].filters;
    REQUIRE(filters.size() == 2);
    CHECK(filters[0].description == "All Files (*.*)");
    CHECK(filters[0].patterns == std::vector<std::string>{"*.*"});
    CHECK(filters[1].description == "Starlancer Savegames (*.iff)");
    CHECK(filters[1].patterns == std::vector<std::string>{"*.iff"});
    // The dialog is asked to start on filter index 2, and with no file opened yet it has no start
    // folder.
    CHECK(h.requests[0].filterIndex == 2);
    CHECK(h.requests[0].startFolder.empty());

    const fs::path file = h.openFixture();
    h.form.cboRank.userSelect(4);
    const std::vector<std::uint8_t> edited = h.imageBytes();
    h.open(std::nullopt);
    CHECK(h.imageBytes() == edited);
    CHECK(h.fileLabel() == "save.iff*");
    CHECK(h.form.cboRank.ListIndex() == 4);
    // After a file has been opened, the next dialog starts in that file's folder, given in the
    // form FormHarness::path produces.
    CHECK(h.requests.back().startFolder == FormHarness::path(file.parent_path()));
    CHECK(!catcher.reported());
}

TEST_CASE("a bad save is reported by the routine that meets it, and no file changes")
{
    PilotFields rank9;
    rank9.rank = 9;
    PilotFields access4;
    access4.access = 4;
    PilotFields difficulty3;
    difficulty3.difficulty = 3;
    PilotFields highKills;
    highKills.killsHigh = 128;
    struct Row
    {
        const char* name;
        std::vector<std::uint8_t> content;
        const char* number;
        const char* module;
        const char* says;
    };
    // The first three rows hold a code one past the last list item (rank 9, access 4, difficulty
    // 3). highKills puts 128 in the high byte of the kills count. "no marker" passes -1 for the
    // marker offset, "empty file" has no bytes at all, and the last two rows test offsets and
    // sizes. An empty says string matches any description.
    const Row rows[] = {
        {"rank 9", makeSave(600, kFixtureMarkerOffset, rank9), "380", "ParseFile", "rank code 9"},
        {"access level 4", makeSave(600, kFixtureMarkerOffset, access4), "380", "ParseFile", "access level code 4"},
        {"difficulty 3", makeSave(600, kFixtureMarkerOffset, difficulty3), "380", "ParseFile", "difficulty code 3"},
        {"kills high byte 128", makeSave(600, kFixtureMarkerOffset, highKills), "6", "ParseFile", "overflow"},
        {"no marker", makeSave(600, -1), "321", "ParseFile", ""},
        {"empty file", {}, "321", "ParseFile", ""},
        {"marker at offset 1700", makeSave(1900, 1700), "9", "ParseFile", ""},
        {"2000 bytes", makeSave(2000), "9", "ReadFile", ""},
    };
    for (const Row& row : rows) {
        CAPTURE(row.name);
        ReportCatcher catcher;
        FormHarness h;
        const fs::path file = h.writeSave("bad.iff", row.content);
        // A backup already beside the save; the snapshot proves that a failed open neither
        // replaces nor removes it.
        writeFileBytes(h.dir / "bad.BKP", {'o', 'l', 'd'});
        const auto before = snapshot(h.dir.path());
        h.open(file);

        // One box per failure, and exit status 1.
        CHECK(catcher.boxes == 1);
        CHECK(catcher.number() == row.number);
        CHECK(catcher.module() == row.module);
        CHECK(catcher.exitStatus == 1);
        // The label must not take the bad file's name; the test does not say what it shows.
        CHECK(h.fileLabel() != "bad.iff");
        CHECK(snapshot(h.dir.path()) == before);
        std::string description = catcher.description();
        // Lowers the description so that the row's lower-case words match however the message is
        // capitalised. An empty says string is found at position 0, so those rows check only the
        // number and module.
        for (char& c : description)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        CHECK(description.find(row.says) != std::string::npos);
    }
}

TEST_CASE("a chosen name that cannot be read, or a record cut short, is reported; a save just "
          "under the size limit opens")
{
    enum class Setup { File, Folder, Missing };
    struct Row
    {
        const char* name;
        Setup setup;
        std::vector<std::uint8_t> content;
        const char* number; // empty: the save opens
        const char* module;
        std::string says;
    };
    // The system's own words, lower case.
    const auto reasonOf = [](int code) {
        std::string reason = pilotedit::files::systemError(code).reason;
        for (char& c : reason)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return reason;
    };
    const Row rows[] = {
        {"folder chosen as the file", Setup::Folder, {}, "75", "ReadFile", reasonOf(systemCode::IsAFolder)},
        {"missing file", Setup::Missing, {}, "53", "ReadFile", reasonOf(systemCode::NoSuchFile)},
        {"marker as the last byte", Setup::File, makeSave(600, 599), "321", "ParseFile",
         "cut short"},
        {"1999 bytes", Setup::File, makeSave(1999, 1500), "", "", ""},
    };
    for (const Row& row : rows) {
        CAPTURE(row.name);
        ReportCatcher catcher;
        FormHarness h;
        // The chosen name; whether it becomes a file, a folder or nothing depends on the row's
        // setup.
        const fs::path file = h.dir / "pilot.iff";
        // An earlier backup and another save stand beside it.
        h.writeSave("pilot.BKP", {'o', 'l', 'd'});
        h.writeSave("other.iff", makeSave(700));
        // A Missing row writes nothing at this name, so the open meets a file that does not exist.
        if (row.setup == Setup::Folder)
            REQUIRE(fs::create_directory(file));
        else if (row.setup == Setup::File)
            h.writeSave("pilot.iff", row.content);
        const auto before = snapshot(h.dir.path());
        h.open(file);

        CHECK(snapshot(h.dir.path()) == before);
        // An empty number marks the row that must open: a save of 1999 bytes, one under the 2000
        // that ReadFile refuses in the bad-save test.
        if (std::string(row.number).empty()) {
            CHECK(!catcher.reported());
            CHECK(h.fileLabel() == "pilot.iff");
            CHECK(h.imageBytes() == row.content);
            continue;
        }
        CHECK(catcher.boxes == 1);
        CHECK(catcher.number() == row.number);
        CHECK(catcher.module() == row.module);
        CHECK(catcher.exitStatus == 1);
        const std::string description = catcher.description();
        std::string lower = description;
        for (char& c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        CHECK(lower.find(row.says) != std::string::npos);
        // A file that cannot be read is named.
        if (row.setup != Setup::File)
            CHECK(description.find(file.string()) != std::string::npos);
    }
}

TEST_CASE("a list choice writes its code byte and marks the file")
{
    struct Row
    {
        ControlId list;
        int index;
        int distance;
        int code;
    };
    // The fixture holds mission 5 (index 4), rank 3, access 1, difficulty 1.
    const Row rows[] = {
        {ControlId::cboMission, 5, 1, 6},
        {ControlId::cboMission, 11, 1, 14},
        {ControlId::cboRank, 4, 37, 4},
        {ControlId::cboAccess, 0, 41, 0},
        {ControlId::cboDifficulty, 2, 333, 2},
    };
    for (const Row& row : rows) {
        CAPTURE(pilotedit::form::layoutOf(row.list).name);
        CAPTURE(row.index);
        ReportCatcher catcher;
        FormHarness h;
        h.openFixture();
        std::vector<std::uint8_t> expected = h.imageBytes();
        // The expected image is the opened image with just one byte changed: the code byte at the
        // marker offset plus the row's distance.
        expected[static_cast<std::size_t>(kFixtureMarkerOffset) + static_cast<std::size_t>(row.distance)] =
            static_cast<std::uint8_t>(row.code);

        h.form.list(row.list)->userSelect(row.index);
        CHECK(h.imageBytes() == expected);
        CHECK(h.fileLabel() == "save.iff*");
        // Two edits give one marker.
        h.form.list(row.list)->userSelect(row.index);
        // A second identical choice keeps a single "*", not two.
        CHECK(h.fileLabel() == "save.iff*");
        CHECK(!catcher.reported());
    }
}

TEST_CASE("typed list text chooses only when it names an item")
{
    ReportCatcher catcher;
    FormHarness h;
    h.openFixture();
    const std::vector<std::uint8_t> opened = h.imageBytes();

    // "Colonel" names no rank item, so once typing ends the box returns to the shown rank, Captain
    // (code 3 in the fixture), and neither the image nor the label changes.
    h.form.cboRank.userType("Colonel");
    h.form.cboRank.userFinishTyping();
    CHECK(h.imageBytes() == opened);
    CHECK(h.form.cboRank.Text() == "Captain");
    CHECK(h.fileLabel() == "save.iff");
    // Saving meanwhile writes the rank shown, not the text typed.
    h.form.cboRank.userType("Colonel");
    // Typed text that has not been finished does not change the image, so the save writes back the
    // bytes as opened.
    h.form.cmdSave_Click();
    CHECK(fileBytes(h.dir / "save.iff") == opened);

    // Typed text matches an item without regard to letter case. On finishing, the box shows the
    // item's own text and code 11 goes to distance 1.
    h.form.cboMission.userType("11: attack the supercarrier czar");
    h.form.cboMission.userFinishTyping();
    CHECK(h.imageByte(1) == 11);
    CHECK(h.form.cboMission.Text() == "11: Attack the Supercarrier Czar");
    CHECK(h.fileLabel() == "save.iff*");
    CHECK(!catcher.reported());
}

TEST_CASE("the option buttons write the pilot model")
{
    ReportCatcher catcher;
    FormHarness h;
    h.openFixture();
    h.form.opFemale.userSelect();
    // The pilot model byte lies at distance 335. Choosing female writes 1 and clears the male
    // button.
    CHECK(h.imageByte(335) == 1);
    CHECK(h.form.pilotValues().pilotModel == 1);
    CHECK(!h.form.opMale.Value());
    CHECK(h.fileLabel() == "save.iff*");
    h.form.opMale.userSelect();
    CHECK(h.imageByte(335) == 0);
    CHECK(h.form.pilotValues().pilotModel == 0);
    CHECK(!catcher.reported());
}

namespace {

// One kills edit: the text typed, the text the box then shows, the count written (or -1 for none),
// and whether lblMax is shown before and after.
struct KillsRow
{
    const char* typed;
    const char* shown;
    int written; // -1: nothing written
    bool maxBefore;
    bool maxAfter;
};

// Opens a fixture holding 25000 when the row expects lblMax to be shown beforehand, and 1234 when
// not. It then types the row's text and compares the image with a copy that differs only in the
// two kills bytes, using the same split as the file: 2500 gives 9 and 196.
void checkKillsEdit(const KillsRow& row, const NumberSymbols& symbols)
{
    CAPTURE(row.typed);
    ReportCatcher catcher;
    FormHarness h(symbols);
    // The harness takes the number symbols that the kills box parses with.
    h.openFixture(killsFields(row.maxBefore ? 25000 : 1234));
    CHECK(h.form.lblMax.Visible() == row.maxBefore);
    const std::vector<std::uint8_t> before = h.imageBytes();

    h.form.txtKills.userEdit(row.typed);

    CHECK_MESSAGE(!catcher.reported(), catcher.text);
    CHECK(h.form.txtKills.Text() == row.shown);
    CHECK(h.form.lblMax.Visible() == row.maxAfter);
    std::vector<std::uint8_t> expected = before;
    if (row.written >= 0) {
        // High byte at distance 46, low byte at 45: the count divided by 256, then the remainder.
        expected[kFixtureMarkerOffset + 46] = static_cast<std::uint8_t>(row.written / 256);
        expected[kFixtureMarkerOffset + 45] = static_cast<std::uint8_t>(row.written % 256);
    }
    CHECK(h.imageBytes() == expected);
    // A kills edit marks the file as changed; a text that is no number
    // writes nothing and leaves the label.
    CHECK(h.fileLabel() == (row.written >= 0 ? "save.iff*" : "save.iff"));
    // The kills edit leaves the value read from the file alone.
    CHECK(h.form.pilotValues().kills == (row.maxBefore ? 25000 : 1234));
}

} // namespace

TEST_CASE("the kills box checks, limits and writes the count")
{
    // lblMax follows the text: it is shown only when the box reads exactly "25000", so "025000"
    // hides it though its value is 25000. Halves round to the even neighbour: 12.5 gives 12, 13.5
    // gives 14. Text that is no number writes nothing and leaves lblMax as it was. -0.6 rounds to
    // -1 and is shown as "0", while -0.4 rounds to 0 and keeps its text.
    const KillsRow rows[] = {
        {"30000", "25000", 25000, false, true},
        {"25001", "25000", 25000, false, true},
        {"25000", "25000", 25000, false, true},
        {"24999", "24999", 24999, true, false},
        // Compared as text: worth 25000 but not "25000".
        {"025000", "025000", 25000, true, false},
        {"25000.0", "25000.0", 25000, true, false},
        {"0", "0", 0, false, false},
        {"12.5", "12.5", 12, false, false},
        {"13.5", "13.5", 14, false, false},
        {"1e3", "1e3", 1000, false, false},
        {" +300 ", " +300 ", 300, false, false},
        {"", "", -1, true, true},
        {"", "", -1, false, false},
        {"abc", "abc", -1, true, true},
        {"-", "-", -1, false, false},
        {"+", "+", -1, true, true},
        {"12,5", "12,5", -1, false, false},
        // A negative count becomes 0 instead of ending the program, and
        // one beyond the 32-bit range counts as above the limit.
        {"-1", "0", 0, true, false},
        {"-0.6", "0", 0, false, false},
        {"-0.4", "-0.4", 0, false, false},
        {"99999999999", "25000", 25000, false, true},
        {"1e400", "25000", 25000, false, true},
        {"-99999999999", "0", 0, false, false},
    };
    // Default NumberSymbols: the rows assume a decimal point, since "12,5" is no number here.
    for (const KillsRow& row : rows)
        checkKillsEdit(row, NumberSymbols{});
}

TEST_CASE("the kills box reads numbers the way the player's locale writes them")
{
    // With the German symbols a dot groups digits and a comma is the decimal sign. "1.000,5" is
    // 1000.5 and rounds to the even 1000, "12.5" is no number, and "30.000" is 30000, so it is
    // limited.
    const KillsRow rows[] = {
        {"1.000", "1.000", 1000, false, false},
        {"1,000", "1,000", 1, false, false},
        {"12,5", "12,5", 12, false, false},
        {"13,5", "13,5", 14, false, false},
        {"1.000,5", "1.000,5", 1000, false, false},
        {"12.5", "12.5", -1, false, false},
        {"1e3", "1e3", 1000, false, false},
        {" 7 ", " 7 ", 7, false, false},
        {"30.000", "25000", 25000, false, true},
    };
    for (const KillsRow& row : rows)
        checkKillsEdit(row, germanSymbols());
}

TEST_CASE("kills typed key by key: the limit, then a backspace")
{
    ReportCatcher catcher;
    FormHarness h;
    h.openFixture();
    std::string typed;
    for (const char key : std::string("30000")) {
        // The first key replaces the opened "1234" and each later key is appended, giving "3",
        // "30", "300", "3000", "30000". Only the last of these is over the limit and becomes
        // "25000".
        typed = h.form.txtKills.Text() == "1234" ? std::string(1, key) : h.form.txtKills.Text() + key;
        h.form.txtKills.userEdit(typed);
    }
    CHECK(h.form.txtKills.Text() == "25000");
    CHECK(h.form.lblMax.Visible());
    // 25000 is split as 97 * 256 + 168.
    CHECK(h.imageByte(46) == 97);
    CHECK(h.imageByte(45) == 168);
    h.form.txtKills.userEdit("2500");
    CHECK(!h.form.lblMax.Visible());
    // Deleting one digit gives 2500 = 9 * 256 + 196 and hides lblMax.
    CHECK(h.imageByte(46) == 9);
    CHECK(h.imageByte(45) == 196);
    CHECK(!catcher.reported());
}

TEST_CASE("each handler reports its own name")
{
    // An item code beyond 16 bits cannot be stored: overflow.
    const auto storeWideCode = [](ControlId id) {
        // Gives item 1 a code of 70000, past the 65535 that 16 bits hold, and then selects it so
        // that the list's click handler must store it.
        return [id](FormHarness& h) {
            h.form.list(id)->SetItemData(1, 70000);
            h.form.list(id)->userSelect(1);
        };
    };
    struct Row
    {
        const char* module;
        std::function<void(FormHarness&)> provoke;
        const char* number;
    };
    const Row rows[] = {
        {"cboMission_Click", storeWideCode(ControlId::cboMission), "6"},
        {"cboRank_Click", storeWideCode(ControlId::cboRank), "6"},
        {"cboAccess_Click", storeWideCode(ControlId::cboAccess), "6"},
        {"cboDifficulty_Click", storeWideCode(ControlId::cboDifficulty), "6"},
        // The dialog fails in another way than a cancel.
        {"OpenFile",
         [](FormHarness& h) {
             // Makes the dialog fail with OutOfMemory instead of a cancel, which OpenFile reports
             // as "7".
             h.dialogError = pilotedit::ErrorNumber::OutOfMemory;
             h.form.cmdOpen_Click();
         },
         "7"},
        {"cmdOK_Click",
         [](FormHarness& h) {
             h.closeError = pilotedit::ErrorNumber::OutOfMemory;
             h.form.cmdOK_Click();
         },
         "7"},
    };
    for (const Row& row : rows) {
        CAPTURE(row.module);
        ReportCatcher catcher;
        FormHarness h;
        h.openFixture();
        row.provoke(h);
        // Every provoked failure gives exactly one box, under the handler's own name, and exit
        // status 1.
        CHECK(catcher.boxes == 1);
        CHECK(catcher.number() == row.number);
        CHECK(catcher.module() == row.module);
        CHECK(catcher.exitStatus == 1);
    }
}

TEST_CASE("Save File backs up the file, writes the image and says so")
{
    ReportCatcher catcher;
    FormHarness h;
    const fs::path file = h.openFixture();
    const std::vector<std::uint8_t> original = fileBytes(file);
    h.form.cboRank.userSelect(4);
    h.form.txtKills.userEdit("4321");
    const std::vector<std::uint8_t> edited = h.imageBytes();
    CHECK(edited != original);

    // Saving backs up the file as it was on disk under the .BKP name, then writes the image, and
    // sets the label to "(Saved)".
    h.form.cmdSave_Click();
    CHECK(!catcher.reported());
    CHECK(fileBytes(file) == edited);
    CHECK(fileBytes(h.dir / "save.BKP") == original);
    CHECK(h.fileLabel() == "save.iff (Saved)");
    CHECK(h.form.fileCaption() == FileCaption::Saved);

    // Saving again makes a new backup of what is there.
    h.form.cmdSave_Click();
    // The second backup holds the first save's content, because each save copies whatever the file
    // holds at that moment.
    CHECK(fileBytes(h.dir / "save.BKP") == edited);

    // Every kind of edit after a save marks the file again.
    h.form.txtKills.userEdit("5");
    CHECK(h.fileLabel() == "save.iff*");
    h.form.cmdSave_Click();
    h.form.opFemale.userSelect();
    CHECK(h.fileLabel() == "save.iff*");
    h.form.cmdSave_Click();
    h.form.cboRank.userSelect(5);
    CHECK(h.fileLabel() == "save.iff*");
    CHECK(!catcher.reported());
}

TEST_CASE("Save File before any open does nothing; a list edit shows the marker alone")
{
    ReportCatcher catcher;
    FormHarness h;
    // Before any open, a list edit still marks the form, but with no file name the label is "*"
    // alone.
    h.form.cboRank.userSelect(4);
    CHECK(h.fileLabel() == "*");
    h.form.cmdSave_Click();
    CHECK(h.fileLabel() == "*");
    // The harness folder stays empty: no save and no backup is written.
    CHECK(folderEntries(h.dir.path()).empty());
    CHECK(!catcher.reported());
}

// Whatever happened to the file since the window read it, Save File writes
// nothing over it: the newer save, or what took its name, stays whole.
TEST_CASE("a save that fails or finds the file changed on disk is reported by SaveFile, "
          "and leaves the files and the label")
{
    // A save with a different count, mission and rank, written over the file with the same length
    // so that only its content differs.
    PilotFields newer = killsFields(9000);
    newer.mission = 7;
    newer.rank = 6;
    struct Row
    {
        const char* name;
        // Changes the file behind the window.
        std::function<void(const fs::path& file)> changeBehind;
        const char* number;
    };
    // Missing and folder replacements are reported with the system's numbers, "53" and "75". A
    // changed content is "513", even when the new file only extends the old one, since its start
    // still matches.
    const Row rows[] = {
        {"deleted between open and save", [](const fs::path& file) { fs::remove(file); }, "53"},
        {"a folder in its place",
         [](const fs::path& file) {
             fs::remove(file);
             fs::create_directory(file);
         },
         "75"},
        {"the game rewrote it, same length",
         [&](const fs::path& file) {
             REQUIRE(writeFileBytes(file, makeSave(600, kFixtureMarkerOffset, newer)));
         },
         "513"},
        {"the game wrote a longer file, the same at its start",
         [](const fs::path& file) { REQUIRE(writeFileBytes(file, makeSave(900))); },
         "513"},
        {"a second window saved it first",
         [](const fs::path& file) {
             // A second harness on the same file, which edits the rank and saves first. The saved
             // image is checked to be on disk.
             FormHarness first;
             first.open(file);
             first.form.cboRank.userSelect(2);
             first.form.cmdSave_Click();
             REQUIRE(first.fileLabel() == "save.iff (Saved)");
             CHECK(fileBytes(file) == first.imageBytes());
         },
         "513"},
    };
    for (const Row& row : rows) {
        CAPTURE(row.name);
        ReportCatcher catcher;
        FormHarness h;
        const fs::path file = h.openFixture();
        // The text is set directly; the check on the label below shows that this still marks the
        // file as edited.
        h.form.txtKills.SetText("777");
        row.changeBehind(file);
        REQUIRE(!catcher.reported());
        // The newer save and the backup (none, or the second window's).
        const auto before = snapshot(h.dir.path());

        // Each row's save must fail in SaveFile, keep the label marked, and leave the folder as
        // the snapshot found it.
        h.form.cmdSave_Click();
        CHECK(catcher.module() == "SaveFile");
        CHECK(catcher.number() == row.number);
        CHECK(catcher.description().find(file.string()) != std::string::npos);
        // Only a content mismatch says "changed on disk"; every row names the file.
        if (std::string(row.number) == "513")
            CHECK(catcher.description().find("changed on disk") != std::string::npos);
        CHECK(catcher.exitStatus == 1);
        CHECK(h.fileLabel() == "save.iff*");
        CHECK(snapshot(h.dir.path()) == before);
    }
}

TEST_CASE("a save whose backup would be itself is refused, whatever the letter case")
{
    // The backup name of a .BKP file is the file itself, in any letter case, so the save is
    // refused with "321" from SaveFile.
    for (const char* name : {"pilot.BKP", "pilot.bkp", "pilot.Bkp"}) {
        CAPTURE(name);
        ReportCatcher catcher;
        FormHarness h;
        const fs::path file = h.openFixture({}, name);
        const std::vector<std::uint8_t> original = fileBytes(file);
        h.form.cboRank.userSelect(6);
        h.form.cmdSave_Click();
        CHECK(catcher.number() == "321");
        CHECK(catcher.module() == "SaveFile");
        CHECK(fileBytes(file) == original);
        // The folder holds only the save itself: no backup was made and nothing else was written.
        CHECK(folderEntries(h.dir.path()) == std::vector<std::string>{name});
    }
}

TEST_CASE("OK closes the window without writing")
{
    ReportCatcher catcher;
    FormHarness h;
    const fs::path file = h.openFixture();
    const std::vector<std::uint8_t> original = fileBytes(file);
    h.form.txtKills.userEdit("77");
    h.form.cmdOK_Click();
    // OK closes once and writes neither the file nor a backup, though the kills edit is unsaved.
    CHECK(h.closes == 1);
    CHECK(fileBytes(file) == original);
    CHECK(!fs::exists(h.dir / "save.BKP"));
    CHECK(!catcher.reported());
}

TEST_CASE("a name from the command line or a drop opens as if chosen, or is refused first")
{
    struct Row
    {
        const char* name;
        const char* number;
        const char* says;
    };
    // The message text the system gives for each failure, followed by the name made absolute.
    // "gone" does not exist, so the name's folder is missing.
    const Row rows[] = {
        {"missing.iff", "53", "File not found: "},
        {"gone/pilot.iff", "76", "Path not found: "},
        {"saves", "75", "Path/File access error: "},
    };
    for (const Row& row : rows) {
        CAPTURE(row.name);
        ReportCatcher catcher;
        FormHarness h;
        // The folder that the "saves" row names.
        fs::create_directory(h.dir / "saves");
        // openNamedFile returns false when it refuses a name, and reports the failure under the
        // module name it is given.
        CHECK(!h.form.openNamedFile(FormHarness::path(h.dir / row.name), "CommandLine"));
        CHECK(catcher.number() == row.number);
        CHECK(catcher.module() == "CommandLine");
        // The name made absolute, as the system writes it ("\\" for "/" on Windows).
        CHECK(catcher.description() == row.says + (h.dir / row.name).make_preferred().u8string()
                  + (std::string(row.number) == "75" ? " is a folder" : ""));
        // A refused name leaves the form as it was at load.
        CHECK(h.fileLabel() == "(none)");
    }

    // A relative name becomes the full path that Save File writes.
    ReportCatcher catcher;
    FormHarness h;
    h.writeSave("pilot.iff", makeSave(600));
    // Switches the working folder so the relative name resolves into the harness folder, and
    // restores it before any check so later tests run in the usual folder.
    const fs::path here = fs::current_path();
    fs::current_path(h.dir.path());
    const bool opened = h.form.openNamedFile(FormHarness::path("pilot.iff"), "Form_OLEDragDrop");
    fs::current_path(here);
    CHECK(opened);
    // The dialog's file name holds the absolute path, which is the path a later Save File writes.
    CHECK(h.form.CommonDialog1.FileName() == FormHarness::path(h.dir / "pilot.iff"));
    CHECK(h.fileLabel() == "pilot.iff");
    CHECK(!catcher.reported());
}

TEST_CASE("a drop takes one file, not a folder; a missing name is taken and reported")
{
    ReportCatcher catcher;
    FormHarness h;
    const fs::path save = h.writeSave("pilot.iff", makeSave(600));
    fs::create_directory(h.dir / "saves");
    const auto file = FormHarness::path(save);
    const auto missing = FormHarness::path(h.dir / "missing.iff");
    struct Row
    {
        const char* what;
        std::vector<pilotedit::files::Path> names;
        bool taken;
    };
    // droppedSave takes exactly one entry that is not empty and not a folder. A missing file is
    // still taken, so that the open can report it.
    const Row rows[] = {
        {"one file", {file}, true},
        {"a missing file", {missing}, true},
        {"a folder", {FormHarness::path(h.dir / "saves")}, false},
        {"two files", {file, file}, false},
        {"no local file", {pilotedit::files::Path()}, false},
        {"nothing", {}, false},
    };
    for (const Row& row : rows) {
        CAPTURE(row.what);
        // When a name is taken it is the single dropped entry.
        const auto taken = pilotedit::form::droppedSave(row.names);
        CHECK(taken.has_value() == row.taken);
        if (taken)
            CHECK(*taken == row.names.front());
    }

    // Opened as a named file, under the drop's own module name; the file
    // label carries the full path for a tooltip and a screen reader.
    CHECK(!h.form.Form_OLEDragDrop(missing));
    // The drop's failure is reported under Form_OLEDragDrop, and the full path stays empty after a
    // refused name.
    CHECK(catcher.module() == "Form_OLEDragDrop");
    CHECK(catcher.number() == "53");
    CHECK(h.form.lblFile.FullPath().empty());
    CHECK(h.form.Form_OLEDragDrop(file));
    CHECK(h.fileLabel() == "pilot.iff");
    // After a successful drop, lblFile keeps the full path while its text shows only the file
    // name.
    CHECK(h.form.lblFile.FullPath() == file);
}

TEST_CASE("a window reaches the controls and buttons by their ids")
{
    ReportCatcher catcher;
    FormHarness h;
    // Each control with state has one accessor, and tells the window its id.
    const auto& withState = pilotedit::form::PilotForm::controlsWithState();
    for (const pilotedit::form::ControlLayout& row : pilotedit::form::layoutTable()) {
        CAPTURE(row.name);
        // Sums the four typed accessors, each counted as 1 when it returns non-null. A control
        // with state must match exactly one of them, and any other control none.
        const int found = (h.form.list(row.id) != nullptr) + (h.form.option(row.id) != nullptr)
            + (h.form.label(row.id) != nullptr) + (h.form.textBox(row.id) != nullptr);
        const bool hasState = std::find(withState.begin(), withState.end(), row.id) != withState.end();
        CHECK(found == (hasState ? 1 : 0));
    }
    // Clears the display record so that the checks below see only these four edits.
    h.shown.clear();
    h.form.list(ControlId::cboRank)->userSelect(2);
    h.form.option(ControlId::opFemale)->userSelect();
    h.form.textBox(ControlId::txtKills)->userEdit("12");
    // Each of these controls, and the file label, must appear among the controls shown.
    h.form.label(ControlId::lblMax)->SetVisible(true);
    for (const ControlId id : {ControlId::cboRank, ControlId::opFemale, ControlId::txtKills,
                               ControlId::lblMax, ControlId::lblFile})
        CHECK(std::find(h.shown.begin(), h.shown.end(), id) != h.shown.end());

    // The buttons' Click handlers; other controls have none.
    h.form.click(ControlId::cmdOpen);
    CHECK(h.requests.size() == 1);
    h.form.click(ControlId::cmdSave); // no file yet: nothing
    h.form.click(ControlId::cboRank);
    h.form.click(ControlId::Label1);
    CHECK(h.closes == 0);
    h.form.click(ControlId::cmdOK);
    CHECK(h.closes == 1);
    CHECK(h.requests.size() == 1);
    CHECK(!catcher.reported());
}

TEST_CASE("the open dialog keeps the last choice, and a cancel raises only when asked to")
{
    FormHarness h;
    // Uses the form's own dialog directly, without the Open handler around it.
    pilotedit::form::OpenDialog& dialog = h.form.CommonDialog1;
    const auto chosen = FormHarness::path(h.dir / "game" / "PILOT.IFF");
    h.answers.push_back(chosen);
    // Answers with a path in a subfolder; FileName keeps the full path and FileTitle only the last
    // part.
    dialog.ShowOpen(h);
    CHECK(dialog.FileName() == chosen);
    CHECK(dialog.FileTitle() == "PILOT.IFF");

    // Cancel with CancelError off: back quietly, the last choice kept.
    h.answers.push_back(std::nullopt);
    // errorOf is 0 here, so a cancel raises nothing unless CancelError is on.
    CHECK(errorOf([&] { dialog.ShowOpen(h); }) == 0);
    CHECK(dialog.FileName() == chosen);
    // With it on: 32755, the choice still kept; the next dialog starts in
    // the chosen file's folder.
    dialog.setCancelError(true);
    h.answers.push_back(std::nullopt);
    CHECK(errorOf([&] { dialog.ShowOpen(h); }) == 32755);
    CHECK(dialog.FileName() == chosen);
    // The start folder comes from the last file chosen, which a cancel does not change.
    CHECK(h.requests.back().startFolder == FormHarness::path(h.dir / "game"));
}
