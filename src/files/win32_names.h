#pragma once

// Names as the Win32 calls of the files library take them. Private to it.

#include <string>

namespace pilotedit::files {

// The name for a system call: one near or past MAX_PATH is made absolute
// and given the \\?\ prefix, which lifts the limit on any Windows.
std::wstring systemName(const std::wstring& name);

} // namespace pilotedit::files
