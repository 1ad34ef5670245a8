#pragma once

// The system's part of putting a backup back (restore.cpp): renames that
// never replace, the one-step swap where there is one, and the folder's
// sync. Each returns 0 or the system's error code (errno here,
// GetLastError() on Windows). Private to the files library.

#include "files/path.h"

namespace pilotedit::files {

// Swaps two names in one step. kNoExchange: the system or the file
// system cannot.
constexpr int kNoExchange = -1;
int exchangeNames(const Path& a, const Path& b);

// Renames `from` to `to`, failing where `to` exists.
int renameNoReplace(const Path& from, const Path& to);

// Makes the folder's names durable (nothing to do where the renames were
// written through).
int syncFolderOfFile(const Path& file);

} // namespace pilotedit::files
