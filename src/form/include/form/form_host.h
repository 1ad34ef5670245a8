#pragma once

#include <optional>
#include <vector>

#include "files/path.h"
#include "form/layout.h"

namespace pilotedit::form {

// What the open dialog is asked to show.
struct OpenRequest
{
    std::vector<FileFilter> filters; // the choices, in order
    int filterIndex = 1; // 1-based: the filter selected when it opens
    files::Path startFolder; // empty: the system's choice
};

// What the form asks of its window. The fatal error box is not here: the
// report keeps its own hooks (errors/fatal_report.h).
class FormHost
{
public:
    virtual ~FormHost() = default;

    // Shows the modal open dialog: the chosen file's full path, or nothing
    // when the player cancelled.
    virtual std::optional<files::Path> chooseFileToOpen(const OpenRequest& request) = 0;

    // A control's state changed (form/controls.h): show it now. Called in
    // the middle of handlers; the window must not raise the control's
    // events again while it shows the change.
    virtual void showControl(ControlId id) = 0;

    // Closes the window, which ends the program with status 0.
    virtual void closeWindow() = 0;
};

} // namespace pilotedit::form
