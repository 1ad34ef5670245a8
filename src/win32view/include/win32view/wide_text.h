#pragma once

#include <string>
#include <string_view>

namespace pilotedit::win32view {

// Text between the form (UTF-8) and the Windows API (UTF-16). What is not
// valid in one becomes U+FFFD in the other.
std::wstring wideFromUtf8(std::string_view text);
std::string utf8FromWide(std::wstring_view text);

} // namespace pilotedit::win32view
