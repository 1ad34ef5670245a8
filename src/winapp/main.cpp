// The Windows program: the command line, then the window over the form.
#include <windows.h>

#include <shellapi.h>

#include <string>
#include <vector>

#include "files/path.h"
#include "pilotedit_version.h"
#include "win32view/desktop_report.h"
#include "win32view/dpi.h"
#include "win32view/main_window.h"
#include "win32view/wide_text.h"

namespace {

using pilotedit::win32view::utf8FromWide;

// What the command line asks for, as the Linux program reads it.
struct CommandLine
{
    enum class Ask { Window, Help, Version, Refusal };
    Ask ask = Ask::Window;
    std::wstring program;
    std::wstring file; // empty: none
    std::string refusal;
    bool suggestHelp = false;
};

CommandLine readCommandLine(int count, wchar_t** arguments)
{
    CommandLine line;
    line.program = count > 0 ? arguments[0] : L"pilotedit.exe";
    bool help = false;
    bool version = false;
    bool optionsEnded = false;
    std::vector<std::wstring> unknown;
    std::vector<std::wstring> files;
    for (int i = 1; i < count; ++i) {
        const std::wstring argument = arguments[i];
        if (!optionsEnded && argument == L"--") {
            optionsEnded = true;
        } else if (!optionsEnded && argument.size() > 1 && argument[0] == L'-') {
            // One dash or two: "-version" is "--version".
            const std::wstring name = argument.substr(argument[1] == L'-' ? 2 : 1);
            if (name == L"?" || name == L"h" || name == L"help")
                help = true;
            else if (name == L"v" || name == L"version")
                version = true;
            else
                unknown.push_back(name);
        } else {
            files.push_back(argument);
        }
    }

    if (unknown.size() == 1) {
        line.ask = CommandLine::Ask::Refusal;
        line.refusal = "Unknown option '" + utf8FromWide(unknown.front()) + "'.";
    } else if (unknown.size() > 1) {
        line.ask = CommandLine::Ask::Refusal;
        line.refusal = "Unknown options: ";
        for (std::size_t i = 0; i < unknown.size(); ++i)
            line.refusal += (i > 0 ? ", " : "") + utf8FromWide(unknown[i]);
        line.refusal += ".";
    } else if (version) {
        line.ask = CommandLine::Ask::Version;
    } else if (help) {
        line.ask = CommandLine::Ask::Help;
    } else if (files.size() > 1) {
        line.ask = CommandLine::Ask::Refusal;
        line.refusal = "only one FILE can be opened";
        line.suggestHelp = true;
    } else if (files.size() == 1) {
        line.file = files.front();
    }
    return line;
}

// Standard output or error as the shell handed it over. Started from a
// console on Windows, a desktop program has none: it then writes to that
// console.
void writeTo(DWORD which, const std::string& text)
{
    HANDLE handle = GetStdHandle(which);
    bool opened = false;
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) {
        if (!AttachConsole(ATTACH_PARENT_PROCESS))
            return;
        handle = CreateFileW(L"CONOUT$", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             OPEN_EXISTING, 0, nullptr);
        if (handle == INVALID_HANDLE_VALUE)
            return;
        opened = true;
    }
    DWORD written = 0;
    WriteFile(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    if (opened)
        CloseHandle(handle);
}

int answer(const CommandLine& line)
{
    switch (line.ask) {
    case CommandLine::Ask::Version:
        writeTo(STD_OUTPUT_HANDLE, "pilotedit " PILOTEDIT_VERSION "\n");
        return 0;
    case CommandLine::Ask::Help:
        writeTo(STD_OUTPUT_HANDLE,
                "Usage: " + utf8FromWide(line.program) + " [options] [FILE]\n"
                "Change the pilot in a Starlancer save game.\n"
                "\n"
                "Options:\n"
                "  -?, -h, --help  Displays help on commandline options.\n"
                "  -v, --version   Displays version information.\n"
                "\n"
                "Arguments:\n"
                "  FILE            The save to open at start, as if chosen with Open File.\n");
        return 0;
    case CommandLine::Ask::Refusal:
        writeTo(STD_ERROR_HANDLE, "pilotedit: " + line.refusal + "\n"
                                      + (line.suggestHelp ? "Try 'pilotedit --help'.\n" : ""));
        return 1;
    case CommandLine::Ask::Window:
        break;
    }
    return 0;
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int)
{
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    const CommandLine line = readCommandLine(arguments != nullptr ? count : 0, arguments);
    LocalFree(arguments);
    if (line.ask != CommandLine::Ask::Window)
        return answer(line);

    // Before the first window, or Windows decides the scaling itself.
    pilotedit::win32view::askForPerMonitorScaling();
    pilotedit::win32view::installDesktopReport();

    int status = 1;
    {
        pilotedit::win32view::MainWindow window(instance);
        if (!window.create()) {
            writeTo(STD_ERROR_HANDLE, "pilotedit: Windows gave the program no window\n");
        } else {
            if (!line.file.empty())
                window.form().openNamedFile(pilotedit::files::Path(line.file), "CommandLine");
            status = pilotedit::win32view::runMessageLoop(window);
        }
    }
    return status;
}
