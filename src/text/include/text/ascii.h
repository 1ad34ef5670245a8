#pragma once

#include <cstddef>
#include <string_view>

namespace pilotedit::text {

// Letter case in ASCII only: "A" to "Z" become "a" to "z", every other
// unit (UTF-8 bytes and UTF-16 units alike) stays itself.
template <typename Char>
constexpr Char lowerAscii(Char c)
{
    return c >= Char('A') && c <= Char('Z') ? Char(c - Char('A') + Char('a')) : c;
}

template <typename Char>
constexpr bool equalIgnoringAsciiCase(std::basic_string_view<Char> a,
                                      std::basic_string_view<Char> b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lowerAscii(a[i]) != lowerAscii(b[i]))
            return false;
    }
    return true;
}

} // namespace pilotedit::text
