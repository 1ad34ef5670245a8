#pragma once

// The system's part of putting a backup back (restore.cpp): the aside
// copy that keeps the save's content while the two files trade contents.
// Private to the files library.

#include <cstdint>
#include <string>
#include <vector>

#include "files/file_access.h"

namespace pilotedit::files {

// Creates path, which must not exist yet, with the content flushed to
// disk, and the owner and permissions of likeFile (never wider). The
// step's fault first; a failure raises the file error naming path and
// leaves no file behind.
void writeNewFile(const Path& path, const std::vector<std::uint8_t>& content, const Path& likeFile,
                  WriteStep step, const std::string& context);

// Removes a file; 0 or the system's error code.
int removeFile(const Path& path);

} // namespace pilotedit::files
