#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/path.h"

namespace pilotedit::cli {

// What the program is asked to do. Window opens the window (with FILE, if
// given); the others answer on the terminal and need no display.
enum class Mode { Window, Help, Version, Show, Set, Restore, Usage };

// The six values by the names --show prints, in the order it prints them.
enum class Field { Mission, Rank, Access, Kills, Difficulty, Model };
constexpr Field kFields[] = {Field::Mission, Field::Rank,       Field::Access,
                             Field::Kills,   Field::Difficulty, Field::Model};
const char* fieldName(Field field);

// The values --set takes for a field, as --show prints them: the list's
// rows, or Male and Female; none for the kills, a number.
std::vector<std::string> fieldValues(Field field);

// One --set NAME=VALUE, checked and resolved: the list row (0-based) for
// the four lists, the count for the kills, 0 (male) or 1 (female) for the
// model. kLeave: an empty value where --show prints nothing (a mission no
// row carries, a model that is neither), which leaves the value as it is.
struct Setting
{
    static constexpr int kLeave = -1;
    Field field = Field::Mission;
    int value = kLeave;
};

// Reads "NAME=VALUE". On a refusal returns nothing and sets `refusal` to
// the line that says what is wrong and what is accepted.
std::optional<Setting> parseSetting(std::string_view nameValue, std::string& refusal);

// An option of the window's toolkit that the command line lets through to
// it (Qt's -platform, -style and the like), and whether a value follows.
struct ToolkitOption
{
    const char* name;
    bool takesValue;
};

struct Command
{
    Mode mode = Mode::Window;
    bool json = false;
    std::vector<Setting> settings;
    std::optional<files::Path> file;
    // Mode::Usage: the one line that says what is wrong, and whether the
    // "Try --help" line follows it.
    std::string usage;
    bool suggestHelp = false;
    // The toolkit's own options for the window, each as "-name" and, where
    // it takes one, its value as the next word, however they were typed.
    std::vector<std::string> toolkitArguments;
};

// Reads the arguments after the program's name. Options take one dash or
// two ("-version" is "--version"); "--" ends them; "--set=NAME=VALUE" is
// "--set NAME=VALUE". Every value is checked here, before anything is read.
// An unknown option wins over everything; then --version, then --help.
Command parseCommandLine(const std::vector<files::Path>& arguments,
                         const std::vector<ToolkitOption>& toolkitOptions = {});

// The same for argv as main gets it (argv[0] is the program): the names as
// the system spells them, bytes here and UTF-16 on Windows.
#ifdef _WIN32
std::vector<files::Path> argumentsOf(int argc, wchar_t* const argv[]);
#else
std::vector<files::Path> argumentsOf(int argc, char* const argv[]);
#endif

std::string helpText();
std::string versionText();

} // namespace pilotedit::cli
