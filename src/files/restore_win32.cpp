#include <windows.h>

#include <algorithm>

#include "restore_system.h"
#include "system_files.h"
#include "win32_names.h"

namespace pilotedit::files {

void writeNewFile(const Path& path, const std::vector<std::uint8_t>& content, const Path&,
                  WriteStep step, const std::string& context)
{
    injectFault(step, path, context);
    const HANDLE file = ::CreateFileW(systemName(path.native()).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        raiseFileError(systemError(static_cast<int>(::GetLastError())), path, context);
    DWORD failure = 0;
    for (std::size_t written = 0; failure == 0 && written < content.size();) {
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(content.size() - written, 1u << 30));
        DWORD put = 0;
        if (!::WriteFile(file, content.data() + written, want, &put, nullptr))
            failure = ::GetLastError();
        else if (put == 0)
            failure = ERROR_WRITE_FAULT;
        written += put;
    }
    if (failure == 0 && !::FlushFileBuffers(file))
        failure = ::GetLastError();
    if (!::CloseHandle(file) && failure == 0)
        failure = ::GetLastError();
    if (failure != 0) {
        ::DeleteFileW(systemName(path.native()).c_str());
        raiseFileError(systemError(static_cast<int>(failure)), path, context);
    }
}

int removeFile(const Path& path)
{
    return ::DeleteFileW(systemName(path.native()).c_str()) ? 0 : static_cast<int>(::GetLastError());
}

void syncFolderOfFile(const Path& file, WriteStep step, const std::string& context)
{
    // Renames are written through: nothing to sync, but the step stays so
    // a failure can be injected as on other systems.
    injectFault(step, file.folder(), context);
}

} // namespace pilotedit::files
