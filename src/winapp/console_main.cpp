// pilotedit.com, the console companion of pilotedit.exe: typed as
// "pilotedit" in a console, it runs before the .exe does, so cmd and
// PowerShell wait for it, see its output and get its exit status. It
// answers the command line itself and starts the window's program for
// the window.
#include <windows.h>

#include <string>

#include "cli/run.h"
#include "winapp/command_line.h"

int wmain()
{
    using namespace pilotedit;
    const std::vector<files::Path> arguments = winapp::argumentsOf(GetCommandLineW());
    winapp::WindowsConsole console;
    const cli::Command command = cli::parseCommandLine(arguments);
    if (command.mode != cli::Mode::Window)
        return cli::runWithoutWindow(command, console);

    std::wstring self(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size()));
        if (length < self.size()) {
            self.resize(length);
            break;
        }
        self.resize(self.size() * 2);
    }
    const std::wstring program = winapp::windowProgramBeside(self);
    return winapp::runAndWait(program, winapp::commandLineFor(program, arguments), console);
}
