/*
 * Checks how the Windows companion program turns a command line into words and back. argumentsOf
 * splits a line, drops its first word (the program) and turns a lone "/?" into "-?".
 * commandLineFor quotes Paths so that argumentsOf gives them back unchanged. windowProgramBeside
 * names the .exe beside a program. The last case feeds argumentsOf's words into
 * cli::parseCommandLine.
 */
#include <doctest/doctest.h>

#include <string>
#include <vector>

#include "cli/arguments.h"
#include "winapp/command_line.h"

using namespace pilotedit;
using namespace pilotedit::winapp;

namespace {

// argumentsOf returns Paths, so they are turned into wide strings here to compare with the
// expected words.
std::vector<std::wstring> natives(const std::vector<files::Path>& paths)
{
    std::vector<std::wstring> out;
    for (const files::Path& path : paths)
        out.push_back(path.native());
    return out;
}

} // namespace

TEST_CASE("Windows splits a command line as the Linux shell would hand the words over")
{
    struct Case
    {
        const wchar_t* line;
        std::vector<std::wstring> words;
    };
    const Case cases[] = {
        {L"pilotedit.exe", {}},
        {L"pilotedit --show C:\\Saves\\pilot.iff", {L"--show", L"C:\\Saves\\pilot.iff"}},
        {L"\"C:\\Program Files\\pilotedit.com\" --set \"rank=Flight Captain\" \"C:\\My Saves\\a.iff\"",
         {L"--set", L"rank=Flight Captain", L"C:\\My Saves\\a.iff"}},
        {L"p --set mission=\"12: Recover Fuel Cells\" x.iff", {L"--set", L"mission=12: Recover Fuel Cells", L"x.iff"}},
        {L"p \"C:\\Saves\\\\\" x", {L"C:\\Saves\\", L"x"}},
        // Windows' own way to ask for help; only the word itself.
        {L"pilotedit /?", {L"-?"}},
        {L"pilotedit \"/?\" a/? /?x", {L"-?", L"a/?", L"/?x"}},
    };
    for (const Case& c : cases) {
        CAPTURE(files::Path(c.line).displayText());
        CHECK(natives(argumentsOf(c.line)) == c.words);
    }
}

TEST_CASE("an argument quoted for the window's program comes back unchanged")
{
    const std::vector<std::wstring> arguments = {
        L"plain",       L"",           L"two words",          L"say \"hi\"",     L"C:\\Saves\\",
        L"C:\\My Saves\\", L"a\\\\\"b",  L"tab\there",         L"\\\\server\\share\\p.iff",
        L"trailing\\\\", L"\"",          L"\u00e9\u4e2d\U0001F600.iff", L"--set=rank=SQDR. Commander",
    };
    std::vector<files::Path> paths;
    for (const std::wstring& argument : arguments)
        paths.emplace_back(argument);
    // The program path has a space in it and must still be read as one word, so that only the
    // thirteen arguments are left after it.
    const std::wstring line = commandLineFor(L"C:\\Program Files\\pilotedit\\pilotedit.exe", paths);
    CAPTURE(files::Path(line).displayText());
    CHECK(natives(argumentsOf(line.c_str())) == arguments);
    CHECK(quotedArgument(L"plain") == L"plain");
    // A trailing backslash inside quotes is doubled so that it does not escape the closing quote.
    CHECK(quotedArgument(L"C:\\a b\\") == L"\"C:\\a b\\\\\"");
}

TEST_CASE("the window's program is the .exe beside the companion")
{
    CHECK(windowProgramBeside(L"C:\\Games\\pilotedit\\pilotedit.com") == L"C:\\Games\\pilotedit\\pilotedit.exe");
    // The dot in a directory name is not taken for an extension here, and .exe is added to the
    // whole name.
    CHECK(windowProgramBeside(L"C:\\v1.2\\pilotedit") == L"C:\\v1.2\\pilotedit.exe");
    CHECK(windowProgramBeside(L"pilotedit.com") == L"pilotedit.exe");
}

TEST_CASE("the Windows words reach the one command line reader")
{
    const cli::Command set = cli::parseCommandLine(
        argumentsOf(L"pilotedit.com --set \"rank=flight captain\" -set=kills=12 \"C:\\My Saves\\\u00e9.iff\""));
    // The "--set" word and the "-set=" form each give one setting, and the quoted path is kept as
    // the file.
    REQUIRE(set.mode == cli::Mode::Set);
    REQUIRE(set.settings.size() == 2);
    CHECK(set.settings[0].value == 4);
    REQUIRE(set.file.has_value());
    CHECK(set.file->native() == L"C:\\My Saves\\\u00e9.iff");
    // Qt's options mean nothing to the Windows program.
    CHECK(cli::parseCommandLine(argumentsOf(L"p -platform offscreen")).mode == cli::Mode::Usage);
}
