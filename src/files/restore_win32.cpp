#include <windows.h>

#include "restore_system.h"
#include "system_files.h"
#include "win32_names.h"

namespace pilotedit::files {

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
