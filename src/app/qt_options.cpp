/*
 * Holds the table of options Qt consumes itself, and answers before Qt loads whether the window
 * could find a desktop: it takes the platform list from QT_QPA_PLATFORM or -platform and checks
 * each entry against DISPLAY and WAYLAND_DISPLAY, returning an empty string when one could work
 * and a reason otherwise.
 */
#include "app/qt_options.h"

namespace pilotedit::app {

const std::vector<cli::ToolkitOption>& qtOptions()
{
    static const std::vector<cli::ToolkitOption> options = {
        {"platform", true},      {"platformpluginpath", true}, {"platformtheme", true},
        {"plugin", true},        {"qwindowgeometry", true},    {"geometry", true},
        {"qwindowtitle", true},  {"title", true},              {"qwindowicon", true},
        {"icon", true},          {"reverse", false},           {"session", true},
        {"display", true},       {"name", true},               {"style", true},
        {"stylesheet", true},    {"widgetcount", false},       {"nograb", false},
        {"dograb", false},       {"sync", false},              {"qmljsdebugger", true},
        {"testability", false},
    };
    return options;
}

std::string missingDesktop(const std::vector<std::string>& qtArguments,
                           const Environment& environment)
{
    // An unset variable and an empty one both read as an empty string.
    auto variable = [&](const char* name) {
        const std::optional<std::string> value = environment(name);
        return value ? *value : std::string();
    };
    // The last -platform wins, as in Qt.
    std::string platforms = variable("QT_QPA_PLATFORM");
    // Stopping one short of the end ignores a final -platform with no value after it.
    for (std::size_t i = 0; i + 1 < qtArguments.size(); ++i) {
        if (qtArguments[i] == "-platform")
            platforms = qtArguments[i + 1];
    }
    const bool display = !variable("DISPLAY").empty();
    const bool wayland = !variable("WAYLAND_DISPLAY").empty();
    // The platforms are tried in turn ("wayland;xcb"); one that needs no
    // desktop (offscreen, vnc, eglfs, ...) or finds its own will do.
    bool anyNamed = false;
    std::size_t from = 0;
    // Entries are split at ';' and tried in order: for wayland;xcb, wayland is checked against
    // WAYLAND_DISPLAY first, then xcb against DISPLAY.
    while (from <= platforms.size()) {
        std::size_t end = platforms.find(';', from);
        if (end == std::string::npos)
            end = platforms.size();
        std::string name = platforms.substr(from, end - from);
        // Anything after a colon is dropped, so xcb:foo is checked as xcb.
        name = name.substr(0, name.find(':'));
        from = end + 1;
        if (name.empty())
            continue;
        anyNamed = true;
        if (name == "xcb") {
            if (display)
                return {};
        } else if (name.rfind("wayland", 0) == 0) {
            if (wayland)
                return {};
        } else {
            // Any other name is accepted without a check.
            return {};
        }
    }
    // With no platform named, either variable is enough.
    if (!anyNamed && (display || wayland))
        return {};
    // Reached when every named platform lacked its variable, e.g. QT_QPA_PLATFORM=xcb with only
    // WAYLAND_DISPLAY set.
    return "there is none here (no DISPLAY or WAYLAND_DISPLAY)";
}

} // namespace pilotedit::app
