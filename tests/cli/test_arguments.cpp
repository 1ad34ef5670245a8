/*
 * Checks parseCommandLine, parseSetting, helpText and versionText against tables. The tables cover
 * every list row by its text in any letter case, numeric and empty values, the wording of each
 * refusal and the mode chosen for each mix of options and files. They also cover the order of
 * settings and how toolkit options are rewritten. parse and setting are thin adapters: parse
 * builds Path arguments from UTF-8 strings, and setting folds the optional result and its refusal
 * text into one struct.
 */
#include <doctest/doctest.h>

#include <cctype>
#include <map>
#include <string>
#include <vector>

#include "cli/arguments.h"
#include "savedata/code_tables.h"

using namespace pilotedit;
using namespace pilotedit::cli;

namespace {

// The toolkit list defaults to empty, which is the Windows program's case, where no toolkit option
// is known.
Command parse(const std::vector<std::string>& words, const std::vector<ToolkitOption>& toolkit = {})
{
    std::vector<files::Path> arguments;
    arguments.reserve(words.size());
    for (const std::string& word : words)
        arguments.push_back(files::Path::fromUtf8(word));
    return parseCommandLine(arguments, toolkit);
}

// Each byte goes through unsigned char before toupper or tolower, since passing a negative char is
// undefined. Only single-byte letters change.
std::string changeCase(std::string text, bool upper)
{
    for (char& c : text)
        c = static_cast<char>(upper ? std::toupper(static_cast<unsigned char>(c))
                                    : std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The setting's value, or the refusal's text.
struct Parsed
{
    // True when parseSetting returned a setting; refusal is then left as parseSetting wrote it.
    bool ok;
    Setting setting;
    std::string refusal;
};
// parseSetting writes its refusal through the reference. On refusal, setting stays
// value-initialised and must not be checked.
Parsed setting(const std::string& nameValue)
{
    Parsed parsed{};
    const std::optional<Setting> got = parseSetting(nameValue, parsed.refusal);
    parsed.ok = got.has_value();
    if (got)
        parsed.setting = *got;
    return parsed;
}

// The value of a list setting is its row index in the code table. Each row's text is tried as
// stored, in upper case and in lower case, and all three must give that row.
template <std::size_t N>
void everyRowInEveryCase(const char* name, Field field, const std::array<CodeEntry, N>& table)
{
    // Example: row 0's text must give value 0 in each of its three spellings.
    for (std::size_t row = 0; row < N; ++row) {
        for (const std::string& text : {std::string(table[row].text), changeCase(table[row].text, true),
                                        changeCase(table[row].text, false)}) {
            CAPTURE(text);
            const Parsed parsed = setting(std::string(name) + "=" + text);
            REQUIRE(parsed.ok);
            CHECK(parsed.setting.field == field);
            CHECK(parsed.setting.value == static_cast<int>(row));
        }
    }
}

} // namespace

TEST_CASE("every row of every list by its text, in any letter case")
{
    everyRowInEveryCase("mission", Field::Mission, kMissionTable);
    everyRowInEveryCase("rank", Field::Rank, kRankTable);
    everyRowInEveryCase("access", Field::Access, kAccessTable);
    everyRowInEveryCase("difficulty", Field::Difficulty, kDifficultyTable);
}

// Mission numbers are typed from 1 and stored from 0, so 5 gives 4 and 0012 gives 11. Leading
// zeros are accepted. An empty value gives Setting::kLeave. Model words match in any letter case.
TEST_CASE("values that are not a row's text")
{
    struct Case
    {
        const char* nameValue;
        Field field;
        int value;
    };
    const Case accepted[] = {
        {"mission=5", Field::Mission, 4},       {"mission=05", Field::Mission, 4},
        {"mission=12", Field::Mission, 11},     {"mission=1", Field::Mission, 0},
        {"mission=24", Field::Mission, 23},     {"mission=0012", Field::Mission, 11},
        {"mission=", Field::Mission, Setting::kLeave},
        {"kills=0", Field::Kills, 0},           {"kills=25000", Field::Kills, 25000},
        {"kills=00042", Field::Kills, 42},      {"model=male", Field::Model, 0},
        {"model=FEMALE", Field::Model, 1},      {"model=Male", Field::Model, 0},
        {"model=", Field::Model, Setting::kLeave},
    };
    for (const Case& c : accepted) {
        CAPTURE(c.nameValue);
        const Parsed parsed = setting(c.nameValue);
        REQUIRE(parsed.ok);
        CHECK(parsed.setting.field == c.field);
        CHECK(parsed.setting.value == c.value);
    }
}

// Each entry lists pieces the refusal must contain. The table expects names to be case-sensitive
// (Rank is unknown) and values not to be trimmed (a trailing space is refused). A control
// character is shown as '?', and a long value is cut to 35 characters plus "...".
TEST_CASE("refused values name the option, the value and what is accepted")
{
    const std::map<std::string, std::vector<std::string>> refused = {
        {"rank", {"--set 'rank' has no value", "NAME is one of mission, rank, access, kills, difficulty, model"}},
        {"Rank=Captain", {"unknown NAME 'Rank'"}},
        {"pilot=Captain", {"unknown NAME 'pilot'"}},
        {"rank=Admiral", {"--set 'rank=Admiral'", "2nd Lieutenant", "SQDR. Commander"}},
        {"rank=", {"--set 'rank=': no such rank"}},
        {"rank=Cap\ntain", {"--set 'rank=Cap?tain': no such rank"}},
        {"rank=" + std::string(100000, 'x'), {"--set 'rank=" + std::string(35, 'x') + "...': no such rank"}},
        {"rank=Captain ", {"no such rank"}},
        {"access=Diamond", {"Bronze, Silver, Gold, Platinum"}},
        {"difficulty=Insane", {"Easy, Medium, Hard"}},
        {"mission=0", {"--set 'mission=0'", "from 1 to 24"}},
        {"mission=25", {"from 1 to 24"}},
        {"mission=99999999999999999999", {"from 1 to 24"}},
        {"mission=-5", {"from 1 to 24"}},
        {"model=m", {"male or female"}},
        {"kills=25001", {"--set 'kills=25001'", "25000 is the most the game keeps"}},
        {"kills=99999999999999999999999", {"25000 is the most the game keeps"}},
        {"kills=-1", {"0 to 25000 in plain digits"}},
        {"kills=+5", {"plain digits"}},
        {"kills=1e3", {"plain digits"}},
        {"kills=12.0", {"plain digits"}},
        {"kills=1,000", {"plain digits"}},
        {"kills= 12", {"plain digits"}},
        {"kills=", {"plain digits"}},
        // Digits of other scripts are not plain digits (Arabic-Indic five).
        {"kills=\xd9\xa5", {"plain digits"}},
    };
    for (const auto& entry : refused) {
        const std::string& nameValue = entry.first;
        const std::vector<std::string>& parts = entry.second;
        CAPTURE(nameValue);
        const Parsed parsed = setting(nameValue);
        REQUIRE_FALSE(parsed.ok);
        // A refusal must stay one line, so it can be followed by the pointer to --help.
        CHECK(parsed.refusal.find('\n') == std::string::npos);
        for (const std::string& part : parts) {
            CAPTURE(part);
            CHECK(parsed.refusal.find(part) != std::string::npos);
        }
    }
}

// For a usage error, file holds the start of the expected message. suggestHelp is false for errors
// in a value or a repeated name, and true for errors in the shape of the command line.
TEST_CASE("the modes and the usage errors")
{
    struct Case
    {
        std::vector<std::string> words;
        Mode mode;
        std::string file; // or the usage line's start
        bool suggestHelp = false;
    };
    // The cases fix precedence: --help beats other modes, --version beats --help, and an unknown
    // option beats both. A single dash works like two for known options. "--" ends options, so
    // -v.iff becomes a file. A lone "-" is a file. A long unknown option is cut to 39 characters
    // plus "...".
    const Case cases[] = {
        {{}, Mode::Window, ""},
        {{"pilot.iff"}, Mode::Window, "pilot.iff"},
        {{"--", "-v.iff"}, Mode::Window, "-v.iff"},
        {{"-"}, Mode::Window, "-"},
        {{"--show", "pilot.iff"}, Mode::Show, "pilot.iff"},
        {{"pilot.iff", "-show"}, Mode::Show, "pilot.iff"},
        {{"--show", "--json", "pilot.iff"}, Mode::Show, "pilot.iff"},
        {{"--set", "rank=Captain", "pilot.iff"}, Mode::Set, "pilot.iff"},
        {{"--set=rank=Captain", "pilot.iff"}, Mode::Set, "pilot.iff"},
        {{"--restore", "--", "--pilot.iff"}, Mode::Restore, "--pilot.iff"},
        {{"--help"}, Mode::Help, ""},
        {{"-h"}, Mode::Help, ""},
        {{"-?"}, Mode::Help, ""},
        {{"--help-all"}, Mode::Help, ""},
        {{"--show", "--help"}, Mode::Help, ""},
        {{"--version"}, Mode::Version, ""},
        {{"-version", "--help", "x.iff"}, Mode::Version, ""},
        {{"--bogus"}, Mode::Usage, "Unknown option '--bogus'.", true},
        {{"--help", "--bogus"}, Mode::Usage, "Unknown option '--bogus'.", true},
        {{"-x", "--y"}, Mode::Usage, "Unknown options: '-x', '--y'.", true},
        {{"--show=yes", "a.iff"}, Mode::Usage, "Unknown option '--show=yes'.", true},
        {{"--show", "-x.iff"}, Mode::Usage,
         "Unknown option '-x.iff'. A FILE whose name begins with '-' goes after '--'", true},
        {{"--show", "-" + std::string(100000, 'y')}, Mode::Usage,
         "Unknown option '-" + std::string(39, 'y') + "...'.", true},
        {{"--set", "kills=5", "--set", "kills=6", "a.iff"}, Mode::Usage,
         "--set 'kills=6': kills is set twice; give each NAME once", false},
        {{"a.iff", "b.iff"}, Mode::Usage, "only one FILE can be opened", true},
        {{"--show"}, Mode::Usage, "--show needs a FILE", true},
        {{"--show", "a.iff", "b.iff"}, Mode::Usage, "--show takes one FILE", true},
        {{"--restore"}, Mode::Usage, "--restore needs a FILE", true},
        {{"--set", "rank=Captain"}, Mode::Usage, "--set needs a FILE", true},
        {{"a.iff", "--set"}, Mode::Usage, "--set needs NAME=VALUE", false},
        {{"--set", "rank=Admiral", "a.iff"}, Mode::Usage, "--set 'rank=Admiral': no such rank", false},
        {{"--show", "--restore", "a.iff"}, Mode::Usage, "--show, --set and --restore cannot be combined", true},
        {{"--show", "--set", "kills=1", "a.iff"}, Mode::Usage, "--show, --set and --restore cannot be combined", true},
        {{"--json", "a.iff"}, Mode::Usage, "--json is an option of --show only", true},
        // The toolkit's own options are only the window's.
        {{"-platform", "offscreen", "--show", "a.iff"}, Mode::Usage, "the window's own options", true},
        {{"a.iff", "-platform"}, Mode::Usage, "-platform needs a value", false},
        {{"-reverse=yes", "a.iff"}, Mode::Usage, "Unknown option '-reverse=yes'.", true},
        // An empty name is no file.
        {{""}, Mode::Usage, "FILE is empty", true},
        {{"--show", ""}, Mode::Usage, "FILE is empty", true},
        {{"--show", "--json", ""}, Mode::Usage, "FILE is empty", true},
        {{"--set", "kills=5", ""}, Mode::Usage, "FILE is empty", true},
        {{"--restore", "--", ""}, Mode::Usage, "FILE is empty", true},
    };
    // platform takes a value and reverse takes none, which is enough to test both kinds.
    const std::vector<ToolkitOption> toolkit = {{"platform", true}, {"reverse", false}};
    for (const Case& c : cases) {
        std::string line;
        for (const std::string& word : c.words)
            line += word + " ";
        CAPTURE(line);
        const Command command = parse(c.words, toolkit);
        CHECK(command.mode == c.mode);
        if (c.mode == Mode::Usage) {
            // rfind starting at 0 succeeds only at position 0, so this checks that the usage
            // message starts with the expected text.
            CHECK(command.usage.rfind(c.file, 0) == 0);
            CHECK(command.suggestHelp == c.suggestHelp);
        } else if (c.file.empty()) {
            CHECK_FALSE(command.file.has_value());
        } else {
            REQUIRE(command.file.has_value());
            CHECK(command.file->displayText() == c.file);
        }
    }
}

TEST_CASE("settings keep their order; the toolkit's options reach the window")
{
    // Settings are kept in the order typed, whether given as "--set X" or as "--set=X".
    const Command set = parse({"--set", "kills=7", "--set", "rank=captain", "--set=model=female", "a.iff"});
    REQUIRE(set.mode == Mode::Set);
    REQUIRE(set.settings.size() == 3);
    CHECK(set.settings[0].value == 7);
    CHECK(set.settings[1].field == Field::Rank);
    CHECK(set.settings[2].field == Field::Model);

    // The toolkit gets its options in the one form it reads, whichever
    // way they were typed.
    const std::vector<ToolkitOption> toolkit = {{"platform", true}, {"reverse", false}};
    struct Case
    {
        std::vector<std::string> words;
        std::vector<std::string> toolkitArguments;
    };
    // Every spelling, whether one dash or two, joined by '=' or split, comes out as "-platform"
    // followed by its own value word. An empty value after '=' is kept as an empty word.
    const Case cases[] = {
        {{"-platform", "offscreen", "-reverse", "a.iff"}, {"-platform", "offscreen", "-reverse"}},
        {{"-platform=xcb", "a.iff"}, {"-platform", "xcb"}},
        {{"--platform=xcb", "a.iff"}, {"-platform", "xcb"}},
        {{"a.iff", "--platform", "xcb"}, {"-platform", "xcb"}},
        {{"-platform=", "a.iff"}, {"-platform", ""}},
    };
    for (const Case& c : cases) {
        CAPTURE(c.words.front());
        const Command window = parse(c.words, toolkit);
        CHECK(window.mode == Mode::Window);
        CHECK(window.toolkitArguments == c.toolkitArguments);
        REQUIRE(window.file.has_value());
        CHECK(window.file->displayText() == "a.iff");
    }
    // Without the toolkit (the Windows program), they are unknown.
    CHECK(parse({"-platform", "offscreen"}).mode == Mode::Usage);
}

// The help must name every option, setting name and sample value it is expected to cover.
TEST_CASE("the help names every mode, name and value")
{
    const std::string help = helpText();
    for (const char* part : {"--show", "--json", "--set NAME=VALUE", "--restore", "--help", "--version",
                             "mission", "rank", "access", "kills", "difficulty", "model",
                             "SQDR. Commander", "Platinum", "0 to 25000", "Male, Female", "pilot.BKP"}) {
        CAPTURE(part);
        CHECK(help.find(part) != std::string::npos);
    }
    // Walks the help line by line: at is a line's start and end its newline. Each line must fit in
    // 80 columns.
    for (std::size_t at = 0, end; (end = help.find('\n', at)) != std::string::npos; at = end + 1)
        CHECK(end - at <= 80);
    // The version line is the program name, the build's version and a newline.
    CHECK(versionText() == "pilotedit " PILOTEDIT_VERSION "\n");
}
