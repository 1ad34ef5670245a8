#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace pilotedit::text {

// What a byte that starts no well-formed character decodes to: no UTF-8
// sequence reaches it.
constexpr char32_t kNotACharacter = 0xFFFFFFFF;
// U+FFFD, what a window shows for such a byte.
constexpr char32_t kReplacementCharacter = 0xFFFD;

struct Utf8Character
{
    char32_t code;      // kNotACharacter for a byte that starts no character
    std::size_t length; // bytes taken: 1 for such a byte

    bool valid() const { return code != kNotACharacter; }
};

// The character that starts at byte `at` (less than text.size()), by the
// full rules of UTF-8: the shortest form only, no surrogates (U+D800 to
// U+DFFF), nothing above U+10FFFF. A stray continuation byte, a lead byte
// that no character has (C0, C1, F5 to FF), an overlong form, a surrogate,
// a value above U+10FFFF and a sequence cut short by the end of the text
// or by a byte that does not continue it each take one byte that is not a
// character, so decoding goes on at the next byte.
Utf8Character decodeUtf8(std::string_view text, std::size_t at);

// Appends a code point (U+0000 to U+10FFFF) in UTF-8.
void appendUtf8(std::string& out, char32_t code);

} // namespace pilotedit::text
