#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "files/path.h"
#include "form/form_host.h"

namespace pilotedit::win32view {

// The open dialog's filters as Windows takes them: each description and
// its patterns (separated by ";") ended by a NUL, the list by a second one.
std::wstring dialogFilter(const std::vector<form::FileFilter>& filters);

// The system's open dialog, modal to `owner`: the chosen file, or nothing
// when the player cancelled (or the dialog could not open).
std::optional<files::Path> askForFileToOpen(HWND owner, const form::OpenRequest& request);

} // namespace pilotedit::win32view
