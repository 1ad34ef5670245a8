/*
 * Tests the fatal error report. composeReport builds the seven-line text, and ShowError displays
 * it through hooks that a ReportCatcher intercepts, then ends the program with status 1. Only the
 * first ShowError call shows a box, and the end step still runs when showing the box throws.
 * trapErrors runs a body and turns any exception it raises into such a report under the given
 * routine name.
 */
#include <doctest/doctest.h>

#include <new>
#include <stdexcept>
#include <string>

#include "errors/error_trap.h"
#include "errors/fatal_report.h"
#include "errors/runtime_error.h"
#include "report_catcher.h"

using namespace pilotedit;

TEST_CASE("the report is seven lines, composed and shown alike")
{
    struct Case
    {
        std::string name;
        std::string number;
        std::string description;
        std::string module;
        std::string expected;
    };
    // Lines are joined with \r\n, with blank lines after the heading and before the closing line,
    // and there is no trailing newline. Number and description are text, so a negative number or
    // an empty description appears exactly as given.
    const Case cases[] = {
        {"subscript", "9", "Subscript out of range", "ReadFile",
         "An Error Has Occured\r\n\r\nError Number: 9\r\n"
         "Description: Subscript out of range\r\nModule: ReadFile\r\n"
         "\r\nThe application will now exit."},
        {"negative number", "-2147483647", "Odd", "SaveFile",
         "An Error Has Occured\r\n\r\nError Number: -2147483647\r\n"
         "Description: Odd\r\nModule: SaveFile\r\n"
         "\r\nThe application will now exit."},
        {"empty description", "6", "", "txtKills_Change",
         "An Error Has Occured\r\n\r\nError Number: 6\r\n"
         "Description: \r\nModule: txtKills_Change\r\n"
         "\r\nThe application will now exit."},
    };
    for (const Case& c : cases) {
        INFO(c.name);
        CHECK(composeReport(c.number, c.description, c.module) == c.expected);

        ReportCatcher report;
        // The box must receive exactly the composed text, and the program must end with status 1.
        ShowError(c.number, c.description, c.module);
        CHECK(report.text == c.expected);
        CHECK(report.exitStatus == 1);
    }
}

TEST_CASE("the report shows once, then ends the program")
{
    ReportCatcher report;
    ShowError("53", "File not found: /tmp/a.iff", "ReadFile");
    // This second call is ignored: one box is counted, and the recorded module is still the first
    // call's.
    ShowError("6", "Overflow", "ParseFile");
    CHECK(report.boxes == 1);
    CHECK(report.module() == "ReadFile");
}

TEST_CASE("the program ends even when the box fails")
{
    ReportCatcher report;
    int ended = -1;
    ReportHooks hooks;
    // The box throws here, and endProgram must still be called with 1; turning off writeToStderr
    // keeps the report off the console.
    hooks.showBox = [](const std::string&) { throw std::runtime_error("no display"); };
    hooks.endProgram = [&](int status) { ended = status; };
    hooks.writeToStderr = false;
    setReportHooks(std::move(hooks));

    ShowError("57", "Device I/O error", "SaveFile");
    CHECK(ended == 1);
}

TEST_CASE("the trap reports what the body raised, under the routine's name")
{
    struct Case
    {
        std::string name;
        void (*raise)();
        std::string number;
        std::string description;
    };
    // Run-time errors give their own number and text, with the detail replacing the text when
    // given. bad_alloc becomes 7, Out of memory, and any other exception becomes 51 with "Internal
    // error: " before its what() text.
    const Case cases[] = {
        {"run-time error", [] { raiseError(ErrorNumber::InvalidPropertyValue); }, "380",
         "Invalid property value"},
        {"with detail",
         [] { raiseError(ErrorNumber::PermissionDenied, "Permission denied: /home/p/pilot.iff"); },
         "70", "Permission denied: /home/p/pilot.iff"},
        {"out of memory", [] { throw std::bad_alloc(); }, "7", "Out of memory"},
        {"other exception", [] { throw std::logic_error("boom"); }, "51", "Internal error: boom"},
    };
    for (const Case& c : cases) {
        INFO(c.name);
        ReportCatcher report;
        bool after = false;
        // trapErrors returns false when the body threw, and the rest of the body does not run.
        const bool completed = trapErrors("cboRank_Click", [&] {
            c.raise();
            after = true;
        });

        CHECK_FALSE(completed);
        CHECK_FALSE(after);
        CHECK(report.number() == c.number);
        CHECK(report.description() == c.description);
        CHECK(report.module() == "cboRank_Click");
    }
}

TEST_CASE("the trap is silent when the body completes")
{
    ReportCatcher report;
    int runs = 0;
    // The trap returns true, runs the body once and reports nothing.
    CHECK(trapErrors("Form_Load", [&] { ++runs; }));
    CHECK(runs == 1);
    CHECK_FALSE(report.reported());
}
