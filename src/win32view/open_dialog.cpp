/*
 * Shows the system open-file dialog and returns the chosen path, or nothing if the user cancels or
 * the dialog can't be loaded. The request's filters are turned into the dialog's filter text
 * first. The dialog structure only points into that string, the start folder and the name buffer,
 * so all three must outlive the call. The path comes back cut to its real length.
 */
#include "win32view/open_dialog.h"

#include <commdlg.h>

#include <cwchar>

#include "win32view/system_library.h"
#include "win32view/wide_text.h"

namespace pilotedit::win32view {

// Each filter adds its description, then its patterns joined by semicolons, each part ending in a
// null, and one more null closes the list; one filter "Text" with "*.txt" and "*.md" gives
// Text\0*.txt;*.md\0\0.
std::wstring dialogFilter(const std::vector<form::FileFilter>& filters)
{
    std::wstring out;
    for (const form::FileFilter& filter : filters) {
        out += wideFromUtf8(filter.description);
        out += L'\0';
        for (std::size_t i = 0; i < filter.patterns.size(); ++i) {
            if (i > 0)
                out += L';';
            out += wideFromUtf8(filter.patterns[i]);
        }
        out += L'\0';
    }
    out += L'\0';
    // With no filters the string holds a single null, so a second one keeps the list's double-null
    // end.
    if (filters.empty())
        out += L'\0';
    return out;
}

std::optional<files::Path> askForFileToOpen(HWND owner, const form::OpenRequest& request)
{
    // comdlg32, and the shell, common controls and printer spooler it
    // brings, load with the first dialog instead of with every start.
    static const auto getOpenFileName =
        systemFunction<decltype(&GetOpenFileNameW)>(L"comdlg32.dll", "GetOpenFileNameW");
    if (getOpenFileName == nullptr)
        return std::nullopt;
    const std::wstring filter = dialogFilter(request.filters);
    const std::wstring& folder = request.startFolder.native();
    // Room for a long path: the manifest lets the program use them.
    std::wstring name(32768, L'\0');

    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = filter.c_str();
    dialog.nFilterIndex = static_cast<DWORD>(request.filterIndex);
    dialog.lpstrFile = name.data();
    dialog.nMaxFile = static_cast<DWORD>(name.size());
    dialog.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
    dialog.Flags = OFN_HIDEREADONLY | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_EXPLORER | OFN_LONGNAMES;
    if (!getOpenFileName(&dialog))
        return std::nullopt;
    // The dialog writes a null-terminated path, so cutting at the first null drops the unused part
    // of the 32768-character buffer.
    name.resize(std::wcslen(name.c_str()));
    return files::Path(std::move(name));
}

} // namespace pilotedit::win32view
