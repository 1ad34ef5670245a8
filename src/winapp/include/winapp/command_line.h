#pragma once

#include <string>
#include <vector>

#include "cli/run.h"
#include "files/path.h"

namespace pilotedit::winapp {

// The arguments of a command line as Windows splits them
// (CommandLineToArgvW), without the program's own name; "/?" is read as
// the help option "-?".
std::vector<files::Path> argumentsOf(const wchar_t* commandLine);

// One argument written so that CommandLineToArgvW reads it back unchanged:
// quoted where it has a blank or a quote or is empty, backslashes doubled
// only where a quote follows them.
std::wstring quotedArgument(const std::wstring& argument);

// The command line that starts `program` with the arguments.
std::wstring commandLineFor(const std::wstring& program, const std::vector<files::Path>& arguments);

// The window's program beside the console companion: "...\pilotedit.com"
// gives "...\pilotedit.exe".
std::wstring windowProgramBeside(const std::wstring& companion);

// Standard output and error as Windows hands them over: a console gets
// UTF-16 (so every character shows whatever its code page), a pipe or a
// file the UTF-8 bytes. A window program started from a console has no
// streams of its own: it then writes to that console, if it has one.
class WindowsConsole : public cli::Console
{
public:
    void out(std::string_view text) override;
    void err(std::string_view text) override;
};

// Runs a program with the command line, its streams the caller's, waits
// for it and returns its exit status (or 1 and a line on the console when
// it cannot be started).
int runAndWait(const std::wstring& program, const std::wstring& commandLine, cli::Console& console);

} // namespace pilotedit::winapp
