/*
 * Table test of app::missingDesktop. Each case supplies an environment map, read through a lookup
 * lambda, and the Qt arguments passed on. It checks that a non-empty reason comes back exactly
 * when the case is marked refused. The table expects an empty DISPLAY to count as none, a
 * -platform argument to outweigh QT_QPA_PLATFORM, and the last of several -platform arguments to
 * decide.
 */
#include <doctest/doctest.h>

#include <map>
#include <string>
#include <vector>

#include "app/qt_options.h"

using namespace pilotedit;

TEST_CASE("the window needs a desktop")
{
    struct Case
    {
        std::map<std::string, std::string> environment;
        std::vector<std::string> qtArguments; // as the command line hands them on
        // True where a reason must be returned.
        bool refused;
    };
    const Case cases[] = {
        {{}, {}, true},
        {{{"DISPLAY", ""}}, {}, true},
        {{{"DISPLAY", ":0"}}, {}, false},
        {{{"WAYLAND_DISPLAY", "wayland-0"}}, {}, false},
        {{{"QT_QPA_PLATFORM", "offscreen"}}, {}, false},
        {{{"QT_QPA_PLATFORM", "xcb"}}, {}, true},
        {{{"QT_QPA_PLATFORM", "xcb"}, {"WAYLAND_DISPLAY", "w"}}, {}, true},
        {{{"QT_QPA_PLATFORM", "wayland;xcb"}, {"DISPLAY", ":1"}}, {}, false},
        {{{"QT_QPA_PLATFORM", "wayland-egl"}, {"WAYLAND_DISPLAY", "w"}}, {}, false},
        {{{"QT_QPA_PLATFORM", "vnc:size=800x600"}}, {}, false},
        {{}, {"-platform", "offscreen"}, false},
        {{}, {"-reverse", "-platform", "bogus"}, false},
        {{{"QT_QPA_PLATFORM", "offscreen"}}, {"-platform", "xcb"}, true},
        {{{"DISPLAY", ":0"}}, {"-platform", "offscreen", "-platform", "wayland"}, true},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const std::string& word : c.qtArguments)
            line += word + " ";
        CAPTURE(line);
        // Names missing from the map give nullopt, so an unset variable and one set to an empty
        // string reach missingDesktop differently.
        const std::string why = app::missingDesktop(
            c.qtArguments, [&](const char* name) -> std::optional<std::string> {
                const auto found = c.environment.find(name);
                if (found == c.environment.end())
                    return std::nullopt;
                return found->second;
            });
        // An empty reason means the window may start.
        CHECK(why.empty() == !c.refused);
    }
}
