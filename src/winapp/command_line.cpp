/*
 * Bridges the shared command-line code and Win32. argumentsOf splits the process's command line
 * and hands the words to cli::argumentsOf. quotedArgument and commandLineFor do the reverse,
 * building a line that CommandLineToArgvW splits back into the same words. windowProgramBeside and
 * runAndWait let the console companion start the window's program with that line and pass on its
 * exit status. WindowsConsole sends both of its streams through writeTo, which gives a console
 * UTF-16 and anything else the raw UTF-8 bytes.
 */
#include <windows.h>

#include <shellapi.h>

#include "winapp/command_line.h"

namespace pilotedit::winapp {
namespace {

// The conversion goes through files::Path, so console output uses the same UTF-8 to UTF-16 rule as
// paths.
std::wstring wideFromUtf8(std::string_view text)
{
    return files::Path::fromUtf8(text).native();
}

// With no standard handle, as in a window program, writeTo attaches the parent's console and opens
// its screen buffer as CONOUT$. Out and err then both land on that one buffer, and only a handle
// opened here is closed again. If the parent has no console, the text is dropped.
void writeTo(DWORD which, std::string_view text)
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
    DWORD mode = 0;
    DWORD written = 0;
    // GetConsoleMode succeeds only on a console handle, so a pipe or a file takes the else branch
    // and gets the UTF-8 bytes unchanged.
    if (GetConsoleMode(handle, &mode)) {
        const std::wstring wide = wideFromUtf8(text);
        WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
    } else {
        WriteFile(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    }
    if (opened)
        CloseHandle(handle);
}

} // namespace

std::vector<files::Path> argumentsOf(const wchar_t* commandLine)
{
    int count = 0;
    wchar_t** words = CommandLineToArgvW(commandLine, &count);
    // A failed split gives an empty list, the same as a command line with no arguments.
    if (words == nullptr)
        return {};
    std::vector<files::Path> arguments = cli::argumentsOf(count, words);
    LocalFree(words);
    // Windows programs are asked for help with "/?"; no file has that name.
    for (files::Path& argument : arguments) {
        if (argument.native() == L"/?")
            argument = files::Path(L"-?");
    }
    return arguments;
}

std::wstring quotedArgument(const std::wstring& argument)
{
    // A non-empty word with no blank, tab, newline, vertical tab or quote is returned as it is,
    // since its backslashes are literal there.
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos)
        return argument;
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    for (wchar_t c : argument) {
        // Backslashes are held back until the next character shows whether a quote follows. In
        // a\"b the single backslash before the quote becomes 1*2+1 = 3, so the word is written as
        // "a\\\"b".
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes count only before a quote: doubled there, and the
        // quote itself escaped.
        quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted += c;
    }
    // Before the closing quote, too.
    quoted.append(backslashes * 2, L'\\');
    return quoted + L"\"";
}

std::wstring commandLineFor(const std::wstring& program, const std::vector<files::Path>& arguments)
{
    // The program's own name is read up to its closing quote, without
    // escapes; a name cannot hold a quote.
    std::wstring line = L"\"" + program + L"\"";
    for (const files::Path& argument : arguments)
        line += L" " + quotedArgument(argument.native());
    return line;
}

std::wstring windowProgramBeside(const std::wstring& companion)
{
    const std::size_t separator = companion.find_last_of(L"\\/");
    const std::size_t dot = companion.rfind(L'.');
    // A dot counts only after the last separator. C:\a.b\tool gives C:\a.b\tool.exe, and
    // C:\a.b\pilotedit.com gives C:\a.b\pilotedit.exe.
    const bool hasExtension = dot != std::wstring::npos && (separator == std::wstring::npos || dot > separator);
    return (hasExtension ? companion.substr(0, dot) : companion) + L".exe";
}

void WindowsConsole::out(std::string_view text)
{
    writeTo(STD_OUTPUT_HANDLE, text);
}

void WindowsConsole::err(std::string_view text)
{
    writeTo(STD_ERROR_HANDLE, text);
}

int runAndWait(const std::wstring& program, const std::wstring& commandLine, cli::Console& console)
{
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    std::wstring line = commandLine; // CreateProcessW may write into it
    // Handles are inherited (TRUE), so the child writes to the caller's own streams. The program
    // is named outright, so the line's first word is not used to search for it.
    if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                        &startup, &process)) {
        const DWORD error = GetLastError();
        console.err("pilotedit: cannot start " + files::Path(program).displayText()
                    + " (Windows error " + std::to_string(error) + ")\n");
        return cli::kExitError;
    }
    // Only the process handle is needed, to wait on and to read the exit code from.
    CloseHandle(process.hThread);
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = cli::kExitError;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hProcess);
    return static_cast<int>(status);
}

} // namespace pilotedit::winapp
