#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace pilotedit::files {

// A file name as the system spells it: bytes on POSIX, UTF-16 on Windows.
// Kept in that form from where it comes in (the open dialog, the command
// line, a drop) to the system call, so any name the platform allows
// reaches the file untouched, even one that is not valid text.
class Path
{
public:
#ifdef _WIN32
    using NativeString = std::wstring;
    static constexpr wchar_t kSeparator = L'\\';
#else
    using NativeString = std::string;
    static constexpr char kSeparator = '/';
#endif

    Path() = default;
    explicit Path(NativeString native)
        : m_native(std::move(native))
    {
    }
    // From UTF-8 text: the same bytes on POSIX, converted on Windows.
    static Path fromUtf8(std::string_view text);

    const NativeString& native() const noexcept { return m_native; }
    bool empty() const noexcept { return m_native.empty(); }

    // The whole name as UTF-8 text for showing; what is not valid in the
    // system's encoding shows as U+FFFD.
    std::string displayText() const;

    // The last part of the name (the file's title): everything after the
    // last separator ("/" here; "\\" and "/" on Windows).
    Path fileName() const;
    // Everything before the last separator; empty when there is none.
    Path folder() const;

    // The name in characters: code points of valid UTF-8 or UTF-16, and
    // one character for each byte or unit that is not part of one.
    std::size_t characterCount() const;
    // The first `count` characters (counted as characterCount does).
    Path leftCharacters(std::size_t count) const;
    Path operator+(std::string_view asciiSuffix) const;

    friend bool operator==(const Path& a, const Path& b) { return a.m_native == b.m_native; }
    friend bool operator!=(const Path& a, const Path& b) { return !(a == b); }

private:
    NativeString m_native;
};

} // namespace pilotedit::files
