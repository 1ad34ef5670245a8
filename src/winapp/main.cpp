// The Windows program: the command line, then the window over the form.
#include <windows.h>

#include "cli/run.h"
#include "files/path.h"
#include "win32view/desktop_report.h"
#include "win32view/dpi.h"
#include "win32view/main_window.h"
#include "winapp/command_line.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int)
{
    using namespace pilotedit;
    // The same command line as the console companion's and the Linux
    // program's; every mode but the window's answers on the console.
    const cli::Command command = cli::parseCommandLine(winapp::argumentsOf(GetCommandLineW()));
    winapp::WindowsConsole console;
    if (command.mode != cli::Mode::Window)
        return cli::runWithoutWindow(command, console);

    // Before the first window, or Windows decides the scaling itself.
    win32view::askForPerMonitorScaling();
    win32view::installDesktopReport();

    int status = 1;
    {
        win32view::MainWindow window(instance);
        if (!window.create()) {
            console.err("pilotedit: Windows gave the program no window\n");
        } else {
            if (command.file)
                window.form().openNamedFile(*command.file, "CommandLine");
            status = win32view::runMessageLoop(window);
        }
    }
    return status;
}
