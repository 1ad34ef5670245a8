#pragma once

#include <string>

#include "errors/fatal_report.h"

// Catches the fatal error report for the life of a test: records the text
// and the exit status instead of showing a box and ending the process.
class ReportCatcher
{
public:
    ReportCatcher()
    {
        pilotedit::resetErrorReport();
        pilotedit::ReportHooks hooks;
        hooks.showBox = [this](const std::string& text) {
            ++boxes;
            this->text = text;
        };
        hooks.endProgram = [this](int status) { exitStatus = status; };
        hooks.writeToStderr = false;
        pilotedit::setReportHooks(std::move(hooks));
    }
    ~ReportCatcher()
    {
        pilotedit::setReportHooks({});
        pilotedit::resetErrorReport();
    }
    ReportCatcher(const ReportCatcher&) = delete;
    ReportCatcher& operator=(const ReportCatcher&) = delete;

    bool reported() const { return boxes > 0; }

    // The value after "<label>: " on its line of the report, or "".
    std::string field(const std::string& label) const
    {
        const std::string key = label + ": ";
        const auto start = text.find(key);
        if (start == std::string::npos)
            return {};
        const auto from = start + key.size();
        return text.substr(from, text.find("\r\n", from) - from);
    }
    std::string number() const { return field("Error Number"); }
    std::string description() const { return field("Description"); }
    std::string module() const { return field("Module"); }

    std::string text;
    int boxes = 0;
    int exitStatus = -1;
};
