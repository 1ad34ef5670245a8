#include "cli/run.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "errors/error_trap.h"
#include "errors/fatal_report.h"
#include "errors/runtime_error.h"
#include "files/file_access.h"
#include "files/restore.h"
#include "form/pilot_form.h"

namespace pilotedit::cli {
namespace {

// A fatal report as data.
struct CaughtReport
{
    std::string number, description, module;
};

// Takes the fatal report for the life of one command: it is kept for the
// console instead of a box, and the process is not ended.
class ReportCatch
{
public:
    ReportCatch()
    {
        resetErrorReport();
        ReportHooks hooks;
        hooks.takeReport = [this](const std::string& number, const std::string& description,
                                  const std::string& module) {
            m_report = CaughtReport{number, description, module};
        };
        hooks.endProgram = [](int) {};
        hooks.writeToStderr = false;
        setReportHooks(std::move(hooks));
    }
    ~ReportCatch()
    {
        setReportHooks({});
        resetErrorReport();
    }
    ReportCatch(const ReportCatch&) = delete;
    ReportCatch& operator=(const ReportCatch&) = delete;

    bool reported() const { return m_report.has_value(); }
    // Lets the next report through again, forgetting this one.
    CaughtReport take()
    {
        CaughtReport report = m_report.value_or(CaughtReport{});
        m_report.reset();
        resetErrorReport();
        return report;
    }

    // The report as the terminal shows it.
    int print(Console& console)
    {
        const CaughtReport report = take();
        console.err(terminalReport(composeReport(report.number, report.description, report.module)));
        return kExitError;
    }

private:
    std::optional<CaughtReport> m_report;
};

// The numbers of the file layer's failures (files/file_access.h).
bool isFileErrorNumber(int number)
{
    switch (number) {
    case ErrorNumber::FileNotFound:
    case ErrorNumber::DeviceIoError:
    case ErrorNumber::DiskFull:
    case ErrorNumber::PermissionDenied:
    case ErrorNumber::PathFileAccessError:
    case ErrorNumber::PathNotFound: return true;
    default: return false;
    }
}

// The window as the command line plays it: the open dialog answers with
// FILE, and nothing is shown.
class TerminalHost : public form::FormHost
{
public:
    explicit TerminalHost(files::Path file)
        : m_file(std::move(file))
    {
    }
    std::optional<files::Path> chooseFileToOpen(const form::OpenRequest&) override { return m_file; }
    void showControl(form::ControlId) override {}
    void closeWindow() override {}

private:
    files::Path m_file;
};

// The form with FILE opened through "Open File", as the player would.
struct OpenedForm
{
    explicit OpenedForm(const files::Path& file)
        : host(files::absolutePath(file))
        , form(host, form::NumberSymbols{})
    {
        form.Form_Load();
        form.cmdOpen_Click();
    }
    TerminalHost host;
    form::PilotForm form;
};

std::string modelText(const form::PilotForm& form)
{
    if (form.opMale.Value())
        return "Male";
    if (form.opFemale.Value())
        return "Female";
    return {};
}

// The list that shows a field; none for the kills and the model.
template <typename Form>
auto listOf(Form& form, Field field) -> decltype(&form.cboMission)
{
    switch (field) {
    case Field::Mission: return &form.cboMission;
    case Field::Rank: return &form.cboRank;
    case Field::Access: return &form.cboAccess;
    case Field::Difficulty: return &form.cboDifficulty;
    case Field::Kills:
    case Field::Model: break;
    }
    return nullptr;
}

// The code the save holds for a list's field, also one no row shows.
int savedCode(const PilotValues& values, Field field)
{
    switch (field) {
    case Field::Mission: return values.missionCode;
    case Field::Rank: return values.rankCode;
    case Field::Access: return values.accessCode;
    case Field::Difficulty: return values.difficultyCode;
    case Field::Kills:
    case Field::Model: break;
    }
    return 0;
}

ShownValues shownValues(const form::PilotForm& form)
{
    ShownValues shown;
    for (Field field : kFields) {
        ShownValue& value = shown[field];
        if (const auto* list = listOf(form, field)) {
            value.text = list->Text();
            value.code = savedCode(form.pilotValues(), field);
        } else {
            value.text = field == Field::Kills ? form.txtKills.Text() : modelText(form);
        }
    }
    shown.file = form.CommonDialog1.FileName();
    return shown;
}

int show(const Command& command, Console& console)
{
    ReportCatch report;
    OpenedForm opened(*command.file);
    if (report.reported())
        return report.print(console);
    const ShownValues values = shownValues(opened.form);
    console.out(command.json ? showJson(values) : showText(values));
    return kExitDone;
}

// One setting, made with the gesture the player would make in the window.
void apply(form::PilotForm& form, const Setting& setting)
{
    if (setting.value == Setting::kLeave)
        return;
    if (form::ListControl* list = listOf(form, setting.field))
        list->userSelect(setting.value);
    else if (setting.field == Field::Kills)
        form.txtKills.userEdit(std::to_string(setting.value));
    else if (setting.value == 0)
        form.opMale.userSelect();
    else
        form.opFemale.userSelect();
}

int set(const Command& command, Console& console)
{
    ReportCatch report;
    OpenedForm opened(*command.file);
    if (report.reported())
        return report.print(console);
    for (const Setting& setting : command.settings) {
        apply(opened.form, setting);
        if (report.reported())
            return report.print(console);
    }
    opened.form.cmdSave_Click();
    if (report.reported())
        return report.print(console);
    return kExitDone;
}

int restore(const Command& command, Console& console)
{
    ReportCatch report;
    trapErrors("RestoreBackup", [&] {
        const files::Path save = files::absolutePath(*command.file);
        const files::Path backup = files::backupToRestore(save);
        // The backup becomes the save: only one the window would open.
        {
            OpenedForm check(backup);
            if (report.reported()) {
                const CaughtReport refusal = report.take();
                // A backup the system would not read (held by another
                // program, a device's name) is refused for that cause.
                const int number = std::atoi(refusal.number.c_str());
                if (refusal.module == "ReadFile" && isFileErrorNumber(number))
                    raiseError(number, refusal.description);
                raiseError(ErrorNumber::NotASaveFile,
                           "The backup " + backup.displayText()
                               + " is not a save pilotedit would open, so it was not put back ("
                               + refusal.number + ": " + refusal.description + ")");
            }
        }
        files::swapWithBackup(save);
    });
    if (report.reported())
        return report.print(console);
    return kExitDone;
}

int usage(const Command& command, Console& console)
{
    std::string text = "pilotedit: " + command.usage + "\n";
    if (command.suggestHelp)
        text += "Try 'pilotedit --help'.\n";
    console.err(text);
    return kExitUsage;
}

void appendEscape(std::string& out, unsigned unit)
{
    static const char kHex[] = "0123456789abcdef";
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4)
        out += kHex[(unit >> shift) & 0xF];
}

// One ASCII character of JSON text: the escapes JSON requires, the rest
// as is.
void appendJsonCharacter(std::string& out, unsigned code)
{
    switch (code) {
    case '"': out += "\\\""; return;
    case '\\': out += "\\\\"; return;
    case '\n': out += "\\n"; return;
    case '\r': out += "\\r"; return;
    case '\t': out += "\\t"; return;
    default: break;
    }
    if (code < 0x20 || code == 0x7F)
        appendEscape(out, code);
    else
        out += static_cast<char>(code);
}


std::string codedValue(const std::string& text, int code)
{
    return "{\"text\": " + jsonText(text) + ", \"code\": " + std::to_string(code) + "}";
}

} // namespace

std::string showText(const ShownValues& values)
{
    std::string text;
    for (Field field : kFields)
        text += std::string(fieldName(field)) + ": " + values[field].text + "\n";
    return text;
}

std::string showJson(const ShownValues& values)
{
    std::string json = "{\"file\": " + jsonFileName(values.file);
    for (Field field : kFields) {
        const ShownValue& value = values[field];
        json += ", \"" + std::string(fieldName(field)) + "\": ";
        if (value.code)
            json += codedValue(value.text, *value.code);
        else if (field == Field::Kills)
            json += value.text; // a number, as the box shows it
        else
            json += jsonText(value.text);
    }
    return json + "}\n";
}

std::string jsonText(std::string_view utf8)
{
    return jsonFileName(files::Path::fromUtf8(utf8));
}

std::string jsonFileName(const files::Path& path)
{
    std::string out = "\"";
    const auto& name = path.native();
    // The name's characters as the files layer counts them: each valid
    // UTF-8 sequence (UTF-16 on Windows), or one unit that is not part of
    // one.
    const std::size_t count = path.characterCount();
    std::size_t from = 0;
    for (std::size_t k = 1; k <= count; ++k) {
        const std::size_t to = path.leftCharacters(k).native().size();
#ifdef _WIN32
        const unsigned unit = static_cast<unsigned>(name[from]) & 0xFFFFu;
        const bool broken = to - from == 1 && unit >= 0xD800 && unit <= 0xDFFF;
#else
        const unsigned unit = static_cast<unsigned char>(name[from]);
        const bool broken = to - from == 1 && unit >= 0x80;
#endif
        if (broken)
            appendEscape(out, unit >= 0xD800 ? unit : 0xDC00u + unit);
        else if (unit < 0x80)
            appendJsonCharacter(out, unit);
        else
            out += files::Path(name.substr(from, to - from)).displayText();
        from = to;
    }
    return out + "\"";
}

int runWithoutWindow(const Command& command, Console& console)
{
    switch (command.mode) {
    case Mode::Help: console.out(helpText()); return kExitDone;
    case Mode::Version: console.out(versionText()); return kExitDone;
    case Mode::Show: return show(command, console);
    case Mode::Set: return set(command, console);
    case Mode::Restore: return restore(command, console);
    case Mode::Usage: return usage(command, console);
    case Mode::Window: break;
    }
    return kExitUsage;
}

} // namespace pilotedit::cli
