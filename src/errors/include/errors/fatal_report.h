#pragma once

#include <functional>
#include <string>

namespace pilotedit {

// The seven-line text of the fatal error box, lines joined by CR LF.
std::string composeReport(const std::string& numberText, const std::string& description,
                          const std::string& module);

// The report's text for a terminal: its lines without CR, and a final
// newline.
std::string terminalReport(const std::string& text);

// Shows the fatal error report and ends the program with exit status 1.
// Never throws, and reports at most once per process: a second call (say
// from a handler that runs while the box is up) returns at once.
void ShowError(const std::string& numberText, const std::string& description,
               const std::string& module) noexcept;

// How the report reaches the player and how the program ends. The desktop
// installs a message box; tests install hooks that record instead of
// ending the process. An empty function keeps the built-in behaviour
// (no box; end the process at once).
struct ReportHooks
{
    std::function<void(const std::string& text)> showBox;
    // The report as data, for a view that words it itself.
    std::function<void(const std::string& numberText, const std::string& description,
                       const std::string& module)>
        takeReport;
    std::function<void(int exitStatus)> endProgram;
    bool writeToStderr = true;
};

void setReportHooks(ReportHooks hooks);

// Lets the next ShowError report again (tests run many in one process).
void resetErrorReport() noexcept;

} // namespace pilotedit
