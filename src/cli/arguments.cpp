/*
 * Turns the words after the program's name into a Command: a mode, checked --set values, at most
 * one FILE, and toolkit options to pass on to the window. parseCommandLine reads every word once,
 * gathering flags, settings resolved by parseSetting, unknown options and refusals. Only then does
 * it pick the outcome, in a fixed order: unknown options, --version, --help, a missing value, the
 * first refusal, mode conflicts, then the FILE count. Field names and list rows come from
 * kFieldRows and the code tables, which also feed the help's value lines, so refusals and help
 * name the same values.
 */
#include "cli/arguments.h"

#include <array>

#include "form/pilot_form.h"
#include "savedata/code_tables.h"
#include "text/ascii.h"

namespace pilotedit::cli {
namespace {

using form::kMostKills;
// The mission table's row count bounds the mission numbers --set accepts and the range its
// messages quote.
constexpr long kMissions = static_cast<long>(kMissionTable.size());

bool equalIgnoringCase(std::string_view a, std::string_view b)
{
    return text::equalIgnoringAsciiCase(a, b);
}

// Empty text is no number, and only ASCII 0-9 count, so signs, spaces and "+5" are refused.
bool allDigits(std::string_view text)
{
    if (text.empty())
        return false;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

// The value of plain digits, or -1 beyond `most` (no overflow however long).
long digitsValue(std::string_view digits, long most)
{
    long value = 0;
    for (char c : digits) {
        value = value * 10 + (c - '0');
        // Checked after every digit, so the value never passes most*10+9 before returning: with
        // most 50, "0051" goes 0, 0, 5, 51 and gives -1, while leading zeros otherwise change
        // nothing.
        if (value > most)
            return -1;
    }
    return value;
}

// The six fields: the name --show prints and --set takes, and the rows of
// the field's list (none for the kills, a number, and the model, a pair
// of option buttons).
struct FieldRow
{
    Field field;
    const char* name;
    // Points into a code table of rowCount rows; null with a count of 0 where there is no list, so
    // loops over the rows do nothing.
    const CodeEntry* rows;
    std::size_t rowCount;
};
// One entry per Field, found by a linear search in rowFor; the names here are what fieldName
// returns and what --set must match exactly.
const FieldRow kFieldRows[] = {
    {Field::Mission, "mission", kMissionTable.data(), kMissionTable.size()},
    {Field::Rank, "rank", kRankTable.data(), kRankTable.size()},
    {Field::Access, "access", kAccessTable.data(), kAccessTable.size()},
    {Field::Kills, "kills", nullptr, 0},
    {Field::Difficulty, "difficulty", kDifficultyTable.data(), kDifficultyTable.size()},
    {Field::Model, "model", nullptr, 0},
};

const FieldRow& rowFor(Field field)
{
    for (const FieldRow& row : kFieldRows) {
        if (row.field == field)
            return row;
    }
    // Each of the six Field values has an entry above, so this fallback to the mission entry
    // serves only a value outside them.
    return kFieldRows[0];
}

// The list's row whose text is `text` in any letter case, or -1.
int rowOf(const FieldRow& field, std::string_view text)
{
    // The first matching row wins; for kills and model the count is 0, so the answer is always -1.
    for (std::size_t i = 0; i < field.rowCount; ++i) {
        if (equalIgnoringCase(field.rows[i].text, text))
            return static_cast<int>(i);
    }
    return -1;
}

std::string rowList(const FieldRow& field)
{
    std::string list;
    for (std::size_t i = 0; i < field.rowCount; ++i)
        list += (list.empty() ? "" : ", ") + std::string(field.rows[i].text);
    return list;
}

// What the player typed, quoted for a one-line message: control
// characters shown as '?', and a long word cut short.
std::string quoted(std::string_view text)
{
    constexpr std::size_t kMostShown = 40;
    std::string shown;
    for (char c : text.substr(0, kMostShown)) {
        // Bytes 0x00-0x1F and DEL count as control; bytes from 0x80 up pass through as they are.
        const bool control = static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
        shown += control ? '?' : c;
    }
    // A 45-character word shows as its first 40 characters followed by "...", all inside single
    // quotes.
    if (text.size() > kMostShown)
        shown += "...";
    return "'" + shown + "'";
}

std::string namesList()
{
    std::string list;
    for (Field field : kFields)
        list += (list.empty() ? "" : ", ") + std::string(fieldName(field));
    return list;
}

// Exact comparison: names are case-sensitive, so "Kills=3" is an unknown NAME.
std::optional<Field> fieldNamed(std::string_view name)
{
    for (Field field : kFields) {
        if (name == fieldName(field))
            return field;
    }
    return std::nullopt;
}

std::optional<int> listRow(Field field, std::string_view value)
{
    int row = rowOf(rowFor(field), value);
    // A mission also by its number, as the row's text begins: 5, 05, 12.
    if (row < 0 && field == Field::Mission && allDigits(value)) {
        // A row's own text was tried first; digitsValue gives -1 past the row count and 0 fails
        // the test below, so with N rows "05" picks row 4 while "0" and N+1 pick none.
        const long number = digitsValue(value, kMissions);
        if (number >= 1)
            row = static_cast<int>(number - 1);
    }
    if (row < 0)
        return std::nullopt;
    return row;
}

std::string acceptedValues(Field field)
{
    switch (field) {
    case Field::Mission:
        return "a mission number from 1 to " + std::to_string(kMissions)
            + " or a mission as --show prints it, such as '" + kMissionTable[4].text + "'";
    case Field::Rank:
    case Field::Access:
    case Field::Difficulty: return "one of " + rowList(rowFor(field));
    case Field::Kills:
        return "a whole number from 0 to " + std::to_string(kMostKills) + " in plain digits";
    case Field::Model: return "male or female";
    }
    // Reached only for a Field value outside the six cases.
    return {};
}

// Options by name, as typed after the dashes.
enum class Option { Help, Version, Show, Json, Set, Restore, Unknown };

Option optionNamed(std::string_view name)
{
    // Dashes are already stripped, so "-h", "--h", "-help", "--help", "-?" and "--help-all" all
    // mean help; every name here is case-sensitive.
    if (name == "help" || name == "h" || name == "?" || name == "help-all")
        return Option::Help;
    if (name == "version" || name == "v")
        return Option::Version;
    if (name == "show")
        return Option::Show;
    if (name == "json")
        return Option::Json;
    if (name == "set")
        return Option::Set;
    if (name == "restore")
        return Option::Restore;
    return Option::Unknown;
}

// Returns a pointer into `options`, valid while that vector lives; the first entry with the name
// wins.
const ToolkitOption* toolkitOptionNamed(const std::vector<ToolkitOption>& options,
                                        std::string_view name)
{
    for (const ToolkitOption& option : options) {
        if (name == option.name)
            return &option;
    }
    return nullptr;
}

// A linear scan of the settings kept so far, used to refuse a NAME given twice.
bool setBefore(const std::vector<Setting>& settings, Field field)
{
    for (const Setting& setting : settings) {
        if (setting.field == field)
            return true;
    }
    return false;
}

// Only the mode, the line and the hint are set; settings, FILE and toolkit words stay empty, so
// nothing is run.
Command usage(std::string line, bool suggestHelp)
{
    Command command;
    command.mode = Mode::Usage;
    command.usage = std::move(line);
    command.suggestHelp = suggestHelp;
    return command;
}

} // namespace

const char* fieldName(Field field)
{
    return rowFor(field).name;
}

std::vector<std::string> fieldValues(Field field)
{
    // The model has no code table, so its two values are given here; the kills, with no rows, give
    // an empty list.
    if (field == Field::Model)
        return {"Male", "Female"};
    const FieldRow& row = rowFor(field);
    std::vector<std::string> values;
    for (std::size_t i = 0; i < row.rowCount; ++i)
        values.emplace_back(row.rows[i].text);
    return values;
}

std::optional<Setting> parseSetting(std::string_view nameValue, std::string& refusal)
{
    // Split at the first '=', so the value may hold more: "mission=a=b" has NAME "mission" and
    // VALUE "a=b".
    const std::size_t equals = nameValue.find('=');
    if (equals == std::string_view::npos) {
        refusal = "--set " + quoted(nameValue) + " has no value: give NAME=VALUE, where NAME is one of "
            + namesList();
        return std::nullopt;
    }
    const std::string_view name = nameValue.substr(0, equals);
    const std::string_view value = nameValue.substr(equals + 1);
    const std::optional<Field> field = fieldNamed(name);
    if (!field) {
        refusal = "--set: unknown NAME " + quoted(name) + "; the names are " + namesList();
        return std::nullopt;
    }
    // This prefix quotes the whole NAME=VALUE word in every refusal below.
    const std::string given = "--set " + quoted(nameValue) + ": ";
    Setting setting;
    setting.field = *field;
    switch (*field) {
    case Field::Kills:
        // Refuses "kills=", "kills=-1" and "kills=1e3" before any value is computed.
        if (!allDigits(value)) {
            refusal = given + "kills must be " + acceptedValues(*field);
            return std::nullopt;
        }
        // A -1 from digitsValue, meaning past kMostKills, survives the cast and is caught below;
        // "007" gives 7.
        setting.value = static_cast<int>(digitsValue(value, kMostKills));
        if (setting.value < 0) {
            const std::string most = std::to_string(kMostKills);
            refusal = given + "more than " + most + " kills; " + most + " is the most the game keeps";
            return std::nullopt;
        }
        return setting;
    case Field::Model:
        // An empty model stays kLeave, matching the nothing --show prints when neither button is
        // chosen.
        if (value.empty())
            return setting;
        if (equalIgnoringCase(value, "male") || equalIgnoringCase(value, "female")) {
            // "male" gives 0 and "female" 1, in any letter case.
            setting.value = equalIgnoringCase(value, "male") ? 0 : 1;
            return setting;
        }
        // Falls through to the shared refusal after the switch.
        break;
    default:
        // An empty mission is what --show prints for a code no row carries.
        if (value.empty() && *field == Field::Mission)
            return setting;
        // Rank, access and difficulty match by row text only; the mission also by number.
        if (const std::optional<int> row = listRow(*field, value)) {
            setting.value = *row;
            return setting;
        }
        break;
    }
    refusal = given + "no such " + fieldName(*field) + "; give " + acceptedValues(*field)
        + " (in any letter case)";
    return std::nullopt;
}

Command parseCommandLine(const std::vector<files::Path>& arguments,
                         const std::vector<ToolkitOption>& toolkitOptions)
{
    Command command;
    // Flags only: the outcome is chosen after every word is read, so the order of options does not
    // decide it.
    bool help = false;
    bool version = false;
    bool show = false;
    bool set = false;
    bool restore = false;
    bool toolkit = false;
    std::vector<std::string> unknown;
    std::vector<files::Path> files;
    std::vector<std::string> valueRefusals;
    std::string missingValue;

    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string text = arguments[i].displayText();
        // A word shorter than two characters ("-" alone) or not beginning with '-' is a FILE;
        // after "--" every word is.
        if (optionsEnded || text.size() < 2 || text[0] != '-') {
            files.push_back(arguments[i]);
            continue;
        }
        if (text == "--") {
            optionsEnded = true;
            continue;
        }
        // One or two dashes come off: "-show" and "--show" both give "show", while "---x" gives
        // "-x", which no own option matches.
        std::string name = text.substr(text[1] == '-' ? 2 : 1);
        std::optional<std::string> attached;
        if (const std::size_t equals = name.find('='); equals != std::string::npos) {
            attached = name.substr(equals + 1);
            name.resize(equals);
        }
        const Option option = optionNamed(name);
        if (option == Option::Set) {
            set = true;
            std::string nameValue;
            if (attached) {
                nameValue = *attached;
            } else if (i + 1 < arguments.size()) {
                // The next word is taken as the value whatever it looks like, and ++i keeps it
                // from being read again as an option or FILE.
                nameValue = arguments[++i].displayText();
            } else {
                // Each missing value overwrites the last, so only the latest is reported.
                missingValue = "--set needs NAME=VALUE, where NAME is one of " + namesList();
                continue;
            }
            std::string refusal;
            const std::optional<Setting> setting = parseSetting(nameValue, refusal);
            // A NAME already set turns an accepted value into a refusal: "--set kills=1 --set
            // kills=2" is refused.
            if (setting && setBefore(command.settings, setting->field))
                refusal = "--set " + quoted(nameValue) + ": " + fieldName(setting->field)
                    + " is set twice; give each NAME once";
            // Refusals are collected, not returned, so an unknown option later on still takes
            // precedence.
            if (refusal.empty())
                command.settings.push_back(*setting);
            else
                valueRefusals.push_back(refusal);
            continue;
        }
        if (option == Option::Unknown) {
            // Toolkit names are looked up only when no own option matches, so a toolkit option
            // sharing an own option's name is never passed on.
            if (const ToolkitOption* passed = toolkitOptionNamed(toolkitOptions, name)) {
                toolkit = true;
                // "-platform=xcb" reaches the toolkit as "-platform xcb",
                // the one form it reads.
                if (!passed->takesValue && attached) {
                    // A toolkit flag that takes no value but was given one with '=' counts as
                    // unknown.
                    unknown.push_back(text);
                    continue;
                }
                command.toolkitArguments.push_back("-" + name);
                // Without '=', a value-taking toolkit option uses the next word, whatever it looks
                // like.
                if (passed->takesValue && !attached && i + 1 < arguments.size())
                    attached = arguments[++i].displayText();
                // Only at the end of the words can the value still be absent here.
                if (passed->takesValue && !attached) {
                    missingValue = "-" + name + " needs a value";
                    continue;
                }
                if (attached)
                    command.toolkitArguments.push_back(*attached);
                continue;
            }
            unknown.push_back(text);
            continue;
        }
        // Own options other than --set take no value, so "--show=x" is unknown.
        if (attached) {
            unknown.push_back(text);
            continue;
        }
        switch (option) {
        case Option::Help: help = true; break;
        case Option::Version: version = true; break;
        case Option::Show: show = true; break;
        case Option::Json: command.json = true; break;
        case Option::Restore: restore = true; break;
        default: break;
        }
    }

    if (!unknown.empty()) {
        std::string line = unknown.size() == 1 ? "Unknown option " : "Unknown options: ";
        bool fileLike = false;
        for (std::size_t i = 0; i < unknown.size(); ++i) {
            line += (i > 0 ? ", " : "") + quoted(unknown[i]);
            // A '.' or '/' in any unknown word suggests a file name and adds the hint: "-save.iff"
            // brings it, "-x" does not.
            fileLike = fileLike || unknown[i].find_first_of("./") != std::string::npos;
        }
        line += ".";
        if (fileLike)
            line += " A FILE whose name begins with '-' goes after '--' (or as ./-name).";
        return usage(line, true);
    }
    // --version is checked before --help, so "-h -v" prints the version.
    if (version) {
        command.mode = Mode::Version;
        return command;
    }
    if (help) {
        command.mode = Mode::Help;
        return command;
    }
    // A missing value is reported before any refusal, and of the refusals only the first.
    if (!missingValue.empty())
        return usage(missingValue, false);
    if (!valueRefusals.empty())
        return usage(valueRefusals.front(), false);

    // Each mode flag counts once however often it was given, so "--show --show" is one mode.
    const int modes = int(show) + int(set) + int(restore);
    if (modes > 1)
        return usage("--show, --set and --restore cannot be combined: choose one", true);
    // "--json" needs --show: alone, with --set or with --restore it is refused.
    if (command.json && !show)
        return usage("--json is an option of --show only", true);
    // Toolkit options are allowed only with the window, the mode that no flag selects.
    if (modes == 1 && toolkit)
        return usage("the window's own options (-platform and the like) cannot be combined with "
                     "--show, --set or --restore",
                     true);
    // Null in window mode, which picks the general message below.
    const char* modeName = show ? "--show" : set ? "--set" : restore ? "--restore" : nullptr;
    // More than one FILE is refused in every mode, naming the mode when there is one.
    if (files.size() > 1) {
        return usage(modeName ? std::string(modeName) + " takes one FILE" : "only one FILE can be opened",
                     true);
    }
    // Window mode may run with no FILE; the other three need one.
    if (modeName && files.empty())
        return usage(std::string(modeName) + " needs a FILE", true);
    // An empty name is no file; reading it would only find the folder.
    if (!files.empty() && files.front().native().empty())
        return usage("FILE is empty: give the name of a save", true);
    if (!files.empty())
        command.file = files.front();
    command.mode = show ? Mode::Show : set ? Mode::Set : restore ? Mode::Restore : Mode::Window;
    return command;
}

#ifdef _WIN32
std::vector<files::Path> argumentsOf(int argc, wchar_t* const argv[])
#else
std::vector<files::Path> argumentsOf(int argc, char* const argv[])
#endif
{
    std::vector<files::Path> arguments;
    // Starts at 1, skipping the program's name; each word keeps the system's spelling.
    for (int i = 1; i < argc; ++i) {
        // Built in place from a named string: GCC 12 takes the move of a
        // temporary here for a read of an uninitialised member.
        const files::Path::NativeString native(argv[i]);
        arguments.emplace_back(native);
    }
    return arguments;
}

std::string versionText()
{
    // Adjacent literals join at compile time, so PILOTEDIT_VERSION must expand to a string
    // literal.
    return "pilotedit " PILOTEDIT_VERSION "\n";
}

// The help's line for each NAME: what it takes, the lists' rows wrapped
// under one another.
std::string valueLines()
{
    constexpr std::size_t kWidth = 80;
    const std::string indent(14, ' ');
    std::string lines;
    for (Field field : kFields) {
        std::string name = fieldName(field);
        // Two spaces, the name, then spaces up to column 14: "rank" gets 8 spaces.
        std::string line = "  " + name + std::string(indent.size() - 2 - name.size(), ' ');
        const std::vector<std::string> values = fieldValues(field);
        if (field == Field::Mission) {
            lines += line;
            lines += "a number (5, 05, 12) or a mission as --show prints it\n";
            // Row 11's text is the example, so this needs at least twelve mission rows.
            lines += indent + "(\"" + kMissionTable[11].text + "\")\n";
            continue;
        }
        if (field == Field::Kills) {
            lines += line + "0 to " + std::to_string(kMostKills) + ", in plain digits\n";
            continue;
        }
        for (std::size_t i = 0; i < values.size(); ++i) {
            // Every value but the last ends with a comma.
            const std::string item = values[i] + (i + 1 < values.size() ? "," : "");
            // A value moves to a new line indented 14 when a space and the value would pass 80
            // columns; the first value on a line is always placed, however long.
            if (line.size() > indent.size() && line.size() + 1 + item.size() > kWidth) {
                lines += line + "\n";
                line = indent;
            } else if (line.size() > indent.size()) {
                line += " ";
            }
            line += item;
        }
        lines += line + "\n";
    }
    return lines;
}

std::string helpText()
{
    // Fixed text around valueLines, so the help's lists follow the tables.
    return "Usage: pilotedit [FILE]\n"
           "       pilotedit --show [--json] FILE\n"
           "       pilotedit --set NAME=VALUE [--set NAME=VALUE ...] FILE\n"
           "       pilotedit --restore FILE\n"
           "Change the pilot in a Starlancer save game.\n"
           "\n"
           "With FILE alone (or nothing), pilotedit opens its window; FILE is opened at\n"
           "start, as if chosen with Open File. The other modes need no display.\n"
           "\n"
           "Options:\n"
           "  --show            Print the six values as the window shows them.\n"
           "  --json            With --show: print one JSON object instead.\n"
           "  --set NAME=VALUE  Change a value and save, as Save File does: the save is\n"
           "                    first copied to its backup. Repeat for more values.\n"
           "  --restore         Put the backup back: FILE and its backup swap contents,\n"
           "                    so a second --restore undoes the first.\n"
           "  -h, --help        Print this help and exit.\n"
           "  -v, --version     Print the version and exit.\n"
           "\n"
           "NAME and VALUE (list values in any letter case):\n"
        + valueLines() +
           "\n"
           "The backup of pilot.iff is pilot.BKP, beside it.\n"
           "Exit status: 0 done; 1 an error report (the file is left as it was);\n"
           "2 a usage error (nothing read or written).\n";
}

} // namespace pilotedit::cli
