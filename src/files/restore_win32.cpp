#include <windows.h>

#include "restore_system.h"
#include "win32_names.h"

namespace pilotedit::files {

int exchangeNames(const Path&, const Path&)
{
    // Windows has no swap of two names in one step.
    return kNoExchange;
}

int renameNoReplace(const Path& from, const Path& to)
{
    // Without MOVEFILE_REPLACE_EXISTING the move fails where `to` exists;
    // written through, it is on disk when it returns.
    return MoveFileExW(systemName(from.native()).c_str(), systemName(to.native()).c_str(), MOVEFILE_WRITE_THROUGH)
        ? 0
        : static_cast<int>(GetLastError());
}

int syncFolderOfFile(const Path&)
{
    return 0;
}

} // namespace pilotedit::files
