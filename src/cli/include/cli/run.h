#pragma once

#include <array>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "cli/arguments.h"

namespace pilotedit::cli {

// Where the answers go: standard output and standard error as the system
// hands them over (a console on Windows wants UTF-16, a pipe the bytes).
class Console
{
public:
    virtual ~Console() = default;
    virtual void out(std::string_view text) = 0;
    virtual void err(std::string_view text) = 0;
};

// How the program ends: done; an error reported (the file as it was); a
// mistake on the command line (nothing read or written).
enum ExitStatus : int { kExitDone = 0, kExitError = 1, kExitUsage = 2 };

// Answers a command that needs no window (every mode but Window) and
// returns the exit status: 0 done, 1 the error report (printed on the
// console's error stream, the file untouched), 2 a usage error (nothing
// read or written). Never ends the process.
int runWithoutWindow(const Command& command, Console& console);

// One value as --show prints it: the text the window shows and, for the
// four lists, the chosen row's code.
struct ShownValue
{
    std::string text;
    std::optional<int> code;
};

// The values as --show prints them, given the form's state after the open.
struct ShownValues
{
    std::array<ShownValue, std::size(kFields)> fields;
    files::Path file;

    const ShownValue& operator[](Field field) const { return fields[static_cast<std::size_t>(field)]; }
    ShownValue& operator[](Field field) { return fields[static_cast<std::size_t>(field)]; }
};
std::string showText(const ShownValues& values);
std::string showJson(const ShownValues& values);

// A JSON string literal: UTF-8 text escaped; for a file name, what is not
// valid text is kept as escaped lone surrogates (bytes 0x80-0xFF as
// \udc80-\udcff on POSIX, as Python's surrogateescape reads them; unpaired
// UTF-16 units as they are on Windows), so no byte of the name is lost.
std::string jsonText(std::string_view utf8);
std::string jsonFileName(const files::Path& path);

} // namespace pilotedit::cli
