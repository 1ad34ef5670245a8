// pilotedit: reads the command line, answers every mode but the window's
// with no toolkit, and loads the window (and Qt with it) only to show it.
#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/qt_options.h"
#include "app/window_entry.h"
#include "cli/run.h"

namespace {

using namespace pilotedit;

// Standard output and error as bytes. A failed write to standard output
// is remembered, so that lost output is an error and not a success.
class StandardStreams : public cli::Console
{
public:
    void out(std::string_view text) override
    {
        errno = 0;
        if (m_outError == 0 && (std::fwrite(text.data(), 1, text.size(), stdout) != text.size()
                                || std::fflush(stdout) != 0))
            m_outError = errno != 0 ? errno : EIO;
    }
    void err(std::string_view text) override
    {
        std::fwrite(text.data(), 1, text.size(), stderr);
        std::fflush(stderr);
    }

    // The status to end with: a write error on standard output is one line
    // and status 1, except a reader that went away (`| head`), which
    // wants no more and is told nothing.
    int finish(int status)
    {
        if (m_outError == 0)
            return status;
        if (m_outError != EPIPE)
            err(std::string("pilotedit: standard output: ") + std::strerror(m_outError) + "\n");
        return cli::kExitError;
    }

private:
    int m_outError = 0;
};

// The window module's path: beside the program's own folder, as every
// install lays them out (bin/ and libexec/pilotedit/, in the build tree too).
std::string windowModulePath()
{
    std::string program(4096, '\0');
    const ssize_t length = ::readlink("/proc/self/exe", program.data(), program.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= program.size())
        return PILOTEDIT_WINDOW_MODULE;
    program.resize(static_cast<std::size_t>(length));
    return program.substr(0, program.rfind('/') + 1) + PILOTEDIT_WINDOW_MODULE;
}

int showWindow(const char* programName, const cli::Command& command)
{
    const std::string path = windowModulePath();
    void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    const auto entry = module ? reinterpret_cast<app::WindowEntry>(
                                    ::dlsym(module, app::kWindowEntryName))
                              : nullptr;
    if (!entry) {
        std::fprintf(stderr, "pilotedit: the window cannot be loaded: %s\n", ::dlerror());
        return cli::kExitError;
    }
    // Qt keeps the arguments it is given for the life of the application.
    std::vector<std::string> words{programName};
    words.insert(words.end(), command.toolkitArguments.begin(), command.toolkitArguments.end());
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    const char* file = command.file ? command.file->native().c_str() : nullptr;
    return entry(static_cast<int>(words.size()), argv.data(), file);
}

} // namespace

int main(int argc, char* argv[])
{
    // Past a file-size limit a write fails (EFBIG, reported) instead of
    // the program being ended with nothing said.
    std::signal(SIGXFSZ, SIG_IGN);

    const cli::Command command =
        cli::parseCommandLine(cli::argumentsOf(argc, argv), app::qtOptions());
    if (command.mode != cli::Mode::Window) {
        StandardStreams streams;
        return streams.finish(cli::runWithoutWindow(command, streams));
    }
    const std::string missing = app::missingDesktop(
        command.toolkitArguments, [](const char* name) -> std::optional<std::string> {
            if (const char* value = std::getenv(name))
                return std::string(value);
            return std::nullopt;
        });
    if (!missing.empty()) {
        std::fputs(app::noDesktopLine(missing).c_str(), stderr);
        return cli::kExitError;
    }
    return showWindow(argc > 0 ? argv[0] : "pilotedit", command);
}
