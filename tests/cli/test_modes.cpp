/*
 * Tests the command-line modes by running argument lists through parseCommandLine and
 * runWithoutWindow with a console that keeps all output, over saves built by makeSave in a scratch
 * folder. The modes covered are plain and JSON show, set and restore. Each test writes a save,
 * runs one command, then checks the exit status, the captured text, the save's exact bytes and the
 * folder listing. Status 0 means success, 1 a file that was refused or failed to read or write,
 * and 2 a usage error. Set and restore work with a backup beside the save, named with the
 * extension .BKP.
 */
#include <doctest/doctest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli/run.h"
#include "doctest_bytes.h"
#include "files/file_access.h"
#include "save_fixture.h"
#include "scratch_dir.h"

using namespace pilotedit;
using namespace pilotedit::cli;
namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Console that stores everything written to each stream in a string instead of printing it, so
// tests can compare the exact text.
class Capture : public Console
{
public:
    void out(std::string_view text) override { stdOut += text; }
    void err(std::string_view text) override { stdErr += text; }
    std::string stdOut;
    std::string stdErr;
};

// Outcome of one command: its exit status and the captured standard output and error text.
struct Run
{
    int status;
    std::string out;
    std::string err;
};

// Runs one command line as the program would without a window. Each word becomes a Path decoded
// from UTF-8, and parseCommandLine turns the list into a command for runWithoutWindow. A fresh
// Capture is made for every call, so no output carries over between runs.
Run run(const std::vector<std::string>& words)
{
    std::vector<files::Path> arguments;
    arguments.reserve(words.size());
    for (const std::string& word : words)
        arguments.push_back(files::Path::fromUtf8(word));
    Capture console;
    const int status = runWithoutWindow(parseCommandLine(arguments), console);
    return {status, console.stdOut, console.stdErr};
}

// A path as UTF-8 text, usable as a command-line word.
std::string at(const fs::path& p)
{
    return p.u8string();
}

// The save's bytes with the six fields as given.
Bytes saveWith(const PilotFields& fields, std::size_t size = 600)
{
    // Every save built here has its marker at kFixtureMarkerOffset; tests that need a missing
    // marker or another size call makeSave directly, as in makeSave(600, -1) or makeSave(2000).
    return makeSave(size, kFixtureMarkerOffset, fields);
}

// Substring test, used where only part of a report is fixed, such as its Error Number and Module
// lines.
bool has(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

} // namespace

TEST_CASE("--show prints the six values as the window shows them")
{
    ScratchDir dir;
    const fs::path save = dir / "pilot.iff";
    struct Case
    {
        PilotFields fields;
        std::string text;
    };
    // Each expected text is one "name: value" line per field in the order mission, rank, access,
    // kills, difficulty, model; the first case uses default-built fields.
    const Case cases[] = {
        {{}, "mission: 05: Defend Cargo Carriers\nrank: Captain\naccess: Silver\nkills: 1234\n"
             "difficulty: Medium\nmodel: Male\n"},
        // Mission code 14 is the twelfth row; kills above the most show the most.
        {killsFields(30000, {14, 8, 3, 0, 0, 2, 1}),
         "mission: 12: Recover Fuel Cells\nrank: SQDR. Commander\naccess: Platinum\nkills: 25000\n"
         "difficulty: Hard\nmodel: Female\n"},
        // A code no mission row carries and a model that is neither: nothing shown.
        {{13, 0, 0, 0, 0, 0, 2}, "mission: \nrank: 2nd Lieutenant\naccess: Bronze\nkills: 0\n"
                                 "difficulty: Easy\nmodel: \n"},
    };
    for (const Case& c : cases) {
        const Bytes bytes = saveWith(c.fields);
        // REQUIRE stops the case if the write fails, since every later check reads this same file.
        REQUIRE(writeFileBytes(save, bytes));
        const Run shown = run({"--show", at(save)});
        CHECK(shown.status == 0);
        CHECK(shown.out == c.text);
        CHECK(shown.err == "");
        // Showing writes nothing, even where the window would have limited the kills.
        CHECK(fileBytes(save) == bytes);
        // The listing catches a stray backup or temporary file, which comparing the save's bytes
        // alone would miss.
        CHECK(folderEntries(dir.path()) == std::vector<std::string>{"pilot.iff"});
    }
}

TEST_CASE("--show --json")
{
    ScratchDir dir;
    // Quotes and backslashes cannot be in a Windows name.
#ifdef _WIN32
    const std::string name = "say hi \xc3\xa9.iff";
    // The name as it follows the folder in JSON, starting with the path separator; on Windows that
    // is a backslash, which JSON escapes by doubling.
    const std::string inJson = "\\\\say hi \xc3\xa9.iff";
#else
    const std::string name = "say \"hi\"\\.iff";
    // After the unescaped forward slash, each quote comes out as \" and the backslash is doubled.
    const std::string inJson = "/say \\\"hi\\\"\\\\.iff";
#endif
    const fs::path save = dir.path() / fs::u8path(name);
    // Fields in order are mission, rank, access, low and high kills parts, difficulty and model,
    // so kills show as 4 * 256 + 210 = 1234. Mission 13 matches no row, so its text is empty while
    // its code is still given.
    REQUIRE(writeFileBytes(save, saveWith({13, 3, 1, 210, 4, 1, 1})));
    const Run shown = run({"--show", "--json", at(save)});
    CHECK(shown.status == 0);
    // The folder is encoded the same way, and its closing quote is dropped so the file name can be
    // spliced on; this keeps the expected text independent of where the scratch folder lives.
    const std::string folder = jsonFileName(files::Path(dir.path().native()));
    // Coded fields appear as text plus code, kills as a bare number, and the model as text only.
    CHECK(shown.out
          == "{\"file\": " + folder.substr(0, folder.size() - 1) + inJson
              + "\", \"mission\": {\"text\": \"\", \"code\": 13}, "
                "\"rank\": {\"text\": \"Captain\", \"code\": 3}, \"access\": {\"text\": "
                "\"Silver\", \"code\": 1}, \"kills\": 1234, \"difficulty\": {\"text\": "
                "\"Medium\", \"code\": 1}, \"model\": \"Female\"}\n");
}

TEST_CASE("JSON strings: escapes, and names that are not valid text keep every unit")
{
    CHECK(jsonText("a\"b\\c\n\t\x01\x7f" "\xc3\xa9") == "\"a\\\"b\\\\c\\n\\t\\u0001\\u007f\xc3\xa9\"");
#ifdef _WIN32
    CHECK(jsonFileName(files::Path(std::wstring{L'a', wchar_t(0xD800), L'b', wchar_t(0xD83D), wchar_t(0xDE00)}))
          == "\"a\\ud800b\xf0\x9f\x98\x80\"");
#else
    CHECK(jsonFileName(files::Path(std::string("a\xff" "b\xc3" "\xe9\xc3\xa9"))) == "\"a\\udcffb\\udcc3\\udce9\xc3\xa9\"");
#endif
}

TEST_CASE("a save the window would refuse: its report, status 1, the file untouched")
{
    ScratchDir dir;
    const fs::path save = dir / "pilot.iff";
    struct Case
    {
        std::string what;
        Bytes bytes;
        std::string number;
        std::string module;
    };
    PilotFields rank9;
    rank9.rank = 9;
    // The report's module tells the failing stage. ReadFile covers the 2000-byte file, and
    // ParseFile covers a file that was read but not accepted: no marker (offset -1), rank 9, or a
    // record running past the end of a 300-byte file.
    const Case cases[] = {
        {"no marker", makeSave(600, -1), "321", "ParseFile"},
        {"rank 9", saveWith(rank9), "380", "ParseFile"},
        {"too long", makeSave(2000), "9", "ReadFile"},
        {"record past the end", makeSave(300), "321", "ParseFile"},
    };
    for (const Case& c : cases) {
        CAPTURE(c.what);
        REQUIRE(writeFileBytes(save, c.bytes));
        // Set must fail on reading just as show does, leaving no backup behind.
        for (const std::vector<std::string>& words :
             {std::vector<std::string>{"--show", at(save)},
              std::vector<std::string>{"--set", "rank=Captain", at(save)}}) {
            const Run result = run(words);
            CHECK(result.status == 1);
            CHECK(result.out == "");
            CHECK(has(result.err, "Error Number: " + c.number + "\n"));
            CHECK(has(result.err, "Module: " + c.module + "\n"));
            // Unlike the boxed report, whose lines end in \r\n, console text must hold no carriage
            // return.
            CHECK_FALSE(has(result.err, "\r"));
            CHECK(fileBytes(save) == c.bytes);
            CHECK(folderEntries(dir.path()) == std::vector<std::string>{"pilot.iff"});
        }
    }
    // A missing file gives number 53, and the report names the file.
    const Run missing = run({"--show", at(dir / "nothere.iff")});
    CHECK(missing.status == 1);
    CHECK(has(missing.err, "Error Number: 53\n"));
    CHECK(has(missing.err, "nothere.iff"));
}

TEST_CASE("--set writes what the window writes, the backup first")
{
    ScratchDir dir;
    const fs::path save = dir / "pilot.iff";
    const Bytes before = saveWith({});
    REQUIRE(writeFileBytes(save, before));

    // Values match without regard to case. Mission 12, the twelfth row, is stored as code 14;
    // Commander becomes rank 6, gold access 2, HARD difficulty 2 and female model 1, as the
    // expected fields show.
    const Run set = run({"--set", "mission=12", "--set", "rank=COMMANDER", "--set", "access=gold",
                         "--set", "kills=25000", "--set", "difficulty=HARD", "--set", "model=female",
                         at(save)});
    CHECK(set.status == 0);
    CHECK(set.out == "");
    CHECK(set.err == "");
    CHECK(fileBytes(save) == saveWith(killsFields(25000, {14, 6, 2, 0, 0, 2, 1})));
    // The backup's name is the save's with the extension replaced by .BKP, and it holds the bytes
    // from before the edit.
    CHECK(fileBytes(dir / "pilot.BKP") == before);

    // Nothing to change still saves, as Save File does, with a fresh backup.
    const Bytes edited = fileBytes(save);
    // An empty value is accepted and changes no field.
    CHECK(run({"--set", "model=", at(save)}).status == 0);
    CHECK(fileBytes(save) == edited);
    CHECK(fileBytes(dir / "pilot.BKP") == edited);
}

TEST_CASE("--show fed back as --set reproduces the save")
{
    ScratchDir dir;
    // The shapes are default fields, kills over 25000, a mission code and model that show as empty
    // text, and a fourth set of other values.
    const PilotFields shapes[] = {
        {}, killsFields(30000, {28, 8, 3, 0, 0, 2, 1}), {13, 0, 0, 7, 0, 0, 2}, {1, 4, 2, 0, 1, 1, 0}};
    for (const PilotFields& fields : shapes) {
        const fs::path original = dir / "original.iff";
        const fs::path other = dir / "other.iff";
        REQUIRE(writeFileBytes(original, saveWith(fields)));
        // Another pilot on the same filler, where the fields all differ (or stay, where
        // the original's show nothing).
        PilotFields otherFields = fields;
        otherFields.mission = fields.mission == 13 ? 13 : 2;
        // The modulo keeps each shifted value in range (rank 0 to 8, access 0 to 3, difficulty 0
        // to 2). Kills of 1 differ from every shape's kills, and 1 - model swaps 0 and 1.
        otherFields.rank = (fields.rank + 1) % 9;
        otherFields.access = (fields.access + 1) % 4;
        otherFields.killsLow = 1;
        otherFields.killsHigh = 0;
        otherFields.difficulty = (fields.difficulty + 1) % 3;
        otherFields.model = fields.model == 2 ? 2 : 1 - fields.model;
        REQUIRE(writeFileBytes(other, saveWith(otherFields)));

        const Run shown = run({"--show", at(original)});
        REQUIRE(shown.status == 0);
        std::vector<std::string> words;
        std::size_t from = 0;
        // Turns each "name: value" line into --set name=value, splitting at the first ": ". So
        // "mission: 05: Defend Cargo Carriers" gives mission=05: Defend Cargo Carriers, and an
        // empty value gives name= with nothing after it.
        for (std::size_t end; (end = shown.out.find('\n', from)) != std::string::npos; from = end + 1) {
            const std::string line = shown.out.substr(from, end - from);
            const std::size_t colon = line.find(": ");
            words.push_back("--set");
            words.push_back(line.substr(0, colon) + "=" + line.substr(colon + 2));
        }
        words.push_back(at(other));
        CHECK(run(words).status == 0);
        // The window limits kills above 25000 on open; the image it saves holds 25000.
        PilotFields expected = fields;
        // Kills are killsHigh * 256 + killsLow; a value above 25000, such as 30000, is expected to
        // be saved as 25000 with the other fields kept.
        if (fields.killsHigh * 256 + fields.killsLow > 25000)
            expected = killsFields(25000, fields);
        CHECK(fileBytes(other) == saveWith(expected));
    }
}

TEST_CASE("a usage error reads and writes nothing")
{
    ScratchDir dir;
    const fs::path save = dir / "pilot.iff";
    const Bytes bytes = saveWith({});
    REQUIRE(writeFileBytes(save, bytes));
    // Each command is a usage error: kills above 25000 or negative, a rank no row has, two file
    // names, an unknown option, or show with restore. The second proves a valid setting is not
    // applied when another in the same command is bad.
    for (const std::vector<std::string>& words :
         {std::vector<std::string>{"--set", "kills=25001", at(save)},
          {"--set", "rank=Captain", "--set", "kills=-1", at(save)},
          {"--set", "rank=Admiral", at(save)},
          {"--set", "kills=1", at(save), at(save)},
          {"--restore", "--bogus", at(save)},
          {"--show", "--restore", at(save)}}) {
        const Run result = run(words);
        // Status 2 keeps usage errors apart from file errors, which give 1.
        CHECK(result.status == 2);
        CHECK(result.out == "");
        CHECK(has(result.err, "pilotedit: "));
        CHECK(fileBytes(save) == bytes);
        CHECK(folderEntries(dir.path()) == std::vector<std::string>{"pilot.iff"});
    }
}

TEST_CASE("a failing save: the report, status 1, the save as it was")
{
    ScratchDir dir;
    const fs::path save = dir / "pilot.iff";
    const Bytes bytes = saveWith({});
    REQUIRE(writeFileBytes(save, bytes));
    // The hook is consulted at each write step; failing only SaveWrite with number 61 makes the
    // save itself fail after the backup step.
    files::setWriteFaultHook([](files::WriteStep step) -> files::FileError {
        if (step == files::WriteStep::SaveWrite)
            return {61, "No space left on device"};
        return {};
    });
    const Run result = run({"--set", "kills=1", at(save)});
    // Cleared right after the run so that no later test sees the fault.
    files::setWriteFaultHook({});
    CHECK(result.status == 1);
    CHECK(has(result.err, "Error Number: 61\n"));
    CHECK(has(result.err, "Module: SaveFile\n"));
    CHECK(fileBytes(save) == bytes);
}

TEST_CASE("--restore puts the backup back, and undoes itself")
{
    ScratchDir dir;
    const fs::path save = dir / "pilot.iff";
    const Bytes old = saveWith({});
    REQUIRE(writeFileBytes(save, old));
    REQUIRE(run({"--set", "rank=Commander", at(save)}).status == 0);
    const Bytes edited = fileBytes(save);

    // Restore swaps save and backup, so the backup now holds the edited bytes and a second restore
    // brings the edit back.
    CHECK(run({"--restore", at(save)}).status == 0);
    CHECK(fileBytes(save) == old);
    CHECK(fileBytes(dir / "pilot.BKP") == edited);
    const Run again = run({"--restore", at(save)});
    CHECK(again.status == 0);
    CHECK(again.out == "");
    CHECK(again.err == "");
    CHECK(fileBytes(save) == edited);
    CHECK(fileBytes(dir / "pilot.BKP") == old);
}

TEST_CASE("--restore refusals: status 1, the report, nothing changed")
{
    ScratchDir dir;
    struct Case
    {
        std::string what;
        const char* save;
        const char* backup; // nullptr: none
        Bytes backupBytes;
        std::string number;
        std::string part;
    };
    // The cases are no backup (53), a backup failing the checks an opened save must pass (no
    // marker, or 2500 bytes), and a save already named pilot.bkp. That last name differs from the
    // backup name only in letter case, yet it is still refused as the save itself.
    const Case cases[] = {
        {"no backup", "pilot.iff", nullptr, {}, "53", "no backup"},
        {"a backup without a marker", "pilot.iff", "pilot.BKP", makeSave(600, -1), "321",
         "is not a save pilotedit would open"},
        {"a backup too long", "pilot.iff", "pilot.BKP", makeSave(2500), "321", "not a save"},
        {"the backup's name is the save", "pilot.bkp", nullptr, {}, "321", "the save itself"},
    };
    for (const Case& c : cases) {
        CAPTURE(c.what);
        // Emptied before each case so a file from an earlier case cannot act as this case's
        // backup.
        for (const fs::directory_entry& entry : fs::directory_iterator(dir.path()))
            fs::remove(entry.path());
        const Bytes saveBytes = saveWith({});
        REQUIRE(writeFileBytes(dir / c.save, saveBytes));
        if (c.backup)
            REQUIRE(writeFileBytes(dir / c.backup, c.backupBytes));
        // Taken after setup, so the last check shows that restore adds, removes and renames
        // nothing.
        const std::vector<std::string> before = folderEntries(dir.path());
        const Run result = run({"--restore", at(dir / c.save)});
        CHECK(result.status == 1);
        CHECK(has(result.err, "Error Number: " + c.number + "\n"));
        CHECK(has(result.err, c.part));
        CHECK(has(result.err, "Module: RestoreBackup\n"));
        CHECK(fileBytes(dir / c.save) == saveBytes);
        if (c.backup)
            CHECK(fileBytes(dir / c.backup) == c.backupBytes);
        CHECK(folderEntries(dir.path()) == before);
    }
}
