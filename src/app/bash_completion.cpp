// Writes pilotedit's bash completion, with the names and values --set
// takes as the command line itself reads them: run when pilotedit is built.
#include <cstdio>
#include <string>
#include <vector>

#include "cli/arguments.h"

namespace {

// A word in single quotes for the shell.
std::string shellQuoted(const std::string& text)
{
    // Each character is copied except a single quote, which becomes '\'' (close the quote, an
    // escaped quote, reopen), so it's comes out as 'it'\''s'.
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// The completion function: after --set it offers every name with = appended and no space after it;
// after NAME= it offers that name's values, compared in lower case with backslashes taken out of
// the typed word, each quoted with printf %q; a word starting with - gets the options; anything
// else gets file names.
constexpr const char* kCompletion = R"sh(
_pilotedit() {
    local cur=${COMP_WORDS[COMP_CWORD]} before=${COMP_WORDS[COMP_CWORD-1]} name= value
    # bash splits "--set NAME=VALUE" at the '=': NAME = VALUE.
    if [ "$cur" = "=" ] && [ "${COMP_WORDS[COMP_CWORD-2]}" = --set ]; then
        name=$before
        cur=
    elif [ "$before" = "=" ] && [ "${COMP_WORDS[COMP_CWORD-3]}" = --set ]; then
        name=${COMP_WORDS[COMP_CWORD-2]}
    fi
    COMPREPLY=()
    if [ -n "$name" ]; then
        # The values in any letter case, each quoted for the line.
        cur=${cur//\\/}
        while IFS= read -r value; do
            [[ ${value,,} == "${cur,,}"* ]] && COMPREPLY+=("$(printf '%q' "$value")")
        done < <(_pilotedit_values "$name")
        return 0
    fi
    if [ "$before" = --set ]; then
        compopt -o nospace 2>/dev/null
        mapfile -t COMPREPLY < <(compgen -W "$_pilotedit_names" -S = -- "$cur")
        return 0
    fi
    if [[ $cur == -* ]]; then
        mapfile -t COMPREPLY < <(compgen -W "--show --json --set --restore --help --version --" -- "$cur")
        return 0
    fi
    compopt -o filenames 2>/dev/null
    mapfile -t COMPREPLY < <(compgen -f -- "$cur")
}
complete -F _pilotedit pilotedit
)sh";

} // namespace

int main()
{
    using namespace pilotedit::cli;
    // The names as one space-separated list inside single quotes; a space goes before every field
    // that does not compare equal to the first.
    std::string script = "# bash completion for pilotedit\n\n_pilotedit_names='";
    for (const Field field : kFields)
        script += std::string(field == kFields[0] ? "" : " ") + fieldName(field);
    // One case arm per field; a field with no values gets an arm with no printf, so completing its
    // value offers nothing.
    script += "'\n\n_pilotedit_values() {\n    case $1 in\n";
    for (const Field field : kFields) {
        const std::vector<std::string> values = fieldValues(field);
        script += "    " + std::string(fieldName(field)) + ")";
        if (!values.empty())
            script += " printf '%s\\n'";
        for (const std::string& value : values)
            script += " " + shellQuoted(value);
        script += " ;;\n";
    }
    script += "    esac\n}\n";
    script += kCompletion;
    // Status 0 only when the whole script was written and flushed, otherwise 1.
    return std::fputs(script.c_str(), stdout) >= 0 && std::fflush(stdout) == 0 ? 0 : 1;
}
