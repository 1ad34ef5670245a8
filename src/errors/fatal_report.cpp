#include "errors/fatal_report.h"

#include <cstdio>
#include <cstdlib>

namespace pilotedit {
namespace {

ReportHooks& hooks()
{
    static ReportHooks instance;
    return instance;
}

bool g_reported = false;

// Each statement of the report runs on its own: one that fails is skipped
// and the next one runs, so the player always gets the box and the end.
template <typename Statement>
void attempt(Statement&& statement) noexcept
{
    try {
        statement();
    } catch (...) {
    }
}

} // namespace

std::string terminalReport(const std::string& text)
{
    std::string out;
    out.reserve(text.size() + 1);
    for (char c : text) {
        if (c != '\r')
            out += c;
    }
    out += '\n';
    return out;
}

namespace {

// Composes the report one statement at a time, each through attempt(): a
// statement that fails leaves the text as it was and the next one runs.
void composeInto(std::string& text, const std::string& numberText,
                 const std::string& description, const std::string& module) noexcept
{
    static const std::string crlf = "\r\n";
    attempt([&] { text.clear(); });
    attempt([&] { text += "An Error Has Occured" + crlf + crlf; });
    attempt([&] { text += "Error Number: " + numberText + crlf; });
    attempt([&] { text += "Description: " + description + crlf; });
    attempt([&] { text += "Module: " + module + crlf; });
    attempt([&] { text += crlf; });
    attempt([&] { text += "The application will now exit."; });
}

} // namespace

std::string composeReport(const std::string& numberText, const std::string& description,
                          const std::string& module)
{
    std::string text;
    composeInto(text, numberText, description, module);
    return text;
}

void ShowError(const std::string& numberText, const std::string& description,
               const std::string& module) noexcept
{
    if (g_reported)
        return;
    g_reported = true;

    std::string text;
    composeInto(text, numberText, description, module);
    attempt([&] {
        if (hooks().writeToStderr) {
            const std::string line = terminalReport(text);
            std::fwrite(line.data(), 1, line.size(), stderr);
            std::fflush(stderr);
        }
    });
    attempt([&] {
        if (hooks().takeReport)
            hooks().takeReport(numberText, description, module);
    });
    attempt([&] {
        if (hooks().showBox)
            hooks().showBox(text);
    });
    attempt([&] {
        if (hooks().endProgram) {
            hooks().endProgram(1);
            return;
        }
        std::fflush(nullptr);
        std::_Exit(1);
    });
}

void setReportHooks(ReportHooks newHooks)
{
    hooks() = std::move(newHooks);
}

void resetErrorReport() noexcept
{
    g_reported = false;
}

} // namespace pilotedit
