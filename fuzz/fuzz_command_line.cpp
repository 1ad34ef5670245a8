// libFuzzer target over the command line: any arguments end in 0, 1 or 2,
// never in a crash; 2 exactly for a usage error, with nothing written and
// nothing on standard output.
//
// Input: the arguments, separated by NUL bytes (at most 8). A "/" or "\"
// in them becomes "_", so every name stays inside the target's own
// folder: it runs in <scratch>/sandbox/saves, where pilot.iff, its backup
// pilot.BKP and a file that is no save (notes.iff) wait.

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

#include "cli/run.h"
#include "fuzz_support.h"

using namespace pilotedit;
using fuzz::Bytes;
using fuzz::check;
namespace fs = std::filesystem;

namespace {

class Capture : public cli::Console
{
public:
    void out(std::string_view text) override { stdOut += text; }
    void err(std::string_view text) override { stdErr += text; }
    std::string stdOut;
    std::string stdErr;
};

Bytes save(std::uint8_t rank, std::uint8_t kills)
{
    Bytes bytes(600);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<std::uint8_t>((i * 37 + 11) & 0xff);
        if (bytes[i] == 124)
            bytes[i] = 123;
    }
    const std::size_t m = 100;
    bytes[m] = 124;
    bytes[m + 1] = 5;
    bytes[m + 37] = rank;
    bytes[m + 41] = 1;
    bytes[m + 45] = kills;
    bytes[m + 46] = 0;
    bytes[m + 333] = 1;
    bytes[m + 335] = 0;
    return bytes;
}

// Every file under the sandbox with its bytes.
std::map<std::string, Bytes> snapshot(const fs::path& root)
{
    std::map<std::string, Bytes> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
        const std::string name = entry.path().lexically_relative(root).native();
        files[name] = entry.is_regular_file() ? fuzz::readAll(entry.path()) : Bytes{};
    }
    return files;
}

const fs::path& sandbox()
{
    static const fs::path root = fuzz::scratchFolder("pilotedit-fuzz-cli") / "sandbox";
    return root;
}

// The sandbox as every run starts from it.
void reset()
{
    const fs::path saves = sandbox() / "saves";
    std::error_code ignored;
    fs::create_directories(saves);
    for (const fs::path& folder : {sandbox(), saves}) {
        for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
            const std::string name = entry.path().filename().native();
            if (name != "saves" && name != "pilot.iff" && name != "pilot.BKP" && name != "notes.iff")
                fs::remove_all(entry.path(), ignored);
        }
    }
    fuzz::writeAll(saves / "pilot.iff", save(3, 10));
    fuzz::writeAll(saves / "pilot.BKP", save(6, 20));
    fuzz::writeAll(saves / "notes.iff", Bytes(40, 'n'));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static bool changed = true;
    static std::map<std::string, Bytes> fresh;
    if (changed) {
        reset();
        if (fresh.empty())
            fresh = snapshot(sandbox());
        changed = false;
    }
    // Only for the run: libFuzzer reads its corpus by relative names.
    const fs::path home = fs::current_path();
    check(::chdir((sandbox() / "saves").c_str()) == 0, "cannot enter the sandbox");

    std::vector<files::Path> arguments;
    std::string word;
    for (std::size_t i = 0; i <= size && arguments.size() < 8; ++i) {
        if (i == size || data[i] == 0) {
            arguments.emplace_back(word);
            word.clear();
            continue;
        }
        const char c = static_cast<char>(data[i]);
        word += (c == '/' || c == '\\') ? '_' : c;
    }

    const cli::Command command = cli::parseCommandLine(arguments, {{"platform", true}, {"style", true}});
    Capture console;
    const std::optional<int> status = command.mode == cli::Mode::Window
        ? std::nullopt
        : std::optional<int>(cli::runWithoutWindow(command, console));
    check(::chdir(home.c_str()) == 0, "cannot leave the sandbox");
    // The window's mode is the program's to start, not the command line's.
    if (!status)
        return 0;
    check(*status == 0 || *status == 1 || *status == 2, "an exit status other than 0, 1 or 2");
    check((*status == 2) == (command.mode == cli::Mode::Usage), "a usage error that is not 2");
    if (*status == 2) {
        check(console.stdOut.empty(), "a usage error printed on standard output");
        check(!console.stdErr.empty(), "a usage error said nothing");
        check(snapshot(sandbox()) == fresh, "a usage error wrote");
    }
    if (*status == 1)
        check(!console.stdErr.empty(), "an error said nothing");
    changed = command.mode == cli::Mode::Set || command.mode == cli::Mode::Restore;
    return 0;
}
