/*
 * Tests decodeUtf8 on single characters at every length boundary, on overlong, surrogate,
 * out-of-range and cut-off sequences, and on resuming after a broken byte. It checks that
 * appendUtf8 rebuilds each valid case exactly. It also checks that equalIgnoringAsciiCase folds
 * only ASCII letters, for byte and UTF-16 strings alike.
 */
#include <doctest/doctest.h>

#include <string>
#include <string_view>
#include <vector>

#include "text/ascii.h"
#include "text/utf8.h"

using pilotedit::text::decodeUtf8;
using pilotedit::text::kNotACharacter;

TEST_CASE("a UTF-8 character decodes only in its shortest form and within Unicode")
{
    struct Case
    {
        const char* name;
        std::string bytes;
        char32_t code; // kNotACharacter: the first byte is no character
    };
    constexpr char32_t kNone = kNotACharacter;
    // The valid cases sit at the first and last code of each length and on both sides of the
    // surrogate block. The invalid ones cover overlong forms, surrogates, codes past 10FFFF, lead
    // bytes that start no sequence, and sequences cut short.
    const Case cases[] = {
        {"ASCII", "A", U'A'},
        {"NUL", std::string(1, '\0'), 0},
        {"DEL", "\x7F", 0x7F},
        {"first of two bytes", "\xC2\x80", 0x80},
        {"last of two bytes", "\xDF\xBF", 0x7FF},
        {"first of three bytes", "\xE0\xA0\x80", 0x800},
        {"below the surrogates", "\xED\x9F\xBF", 0xD7FF},
        {"above the surrogates", "\xEE\x80\x80", 0xE000},
        {"last of three bytes", "\xEF\xBF\xBF", 0xFFFF},
        {"first of four bytes", "\xF0\x90\x80\x80", 0x10000},
        {"last in Unicode", "\xF4\x8F\xBF\xBF", 0x10FFFF},
        {"overlong slash in two bytes", "\xC0\xAF", kNone},
        {"overlong U+007F", "\xC1\xBF", kNone},
        {"overlong slash in three bytes", "\xE0\x80\xAF", kNone},
        {"overlong U+07FF", "\xE0\x9F\xBF", kNone},
        {"overlong slash in four bytes", "\xF0\x80\x80\xAF", kNone},
        {"overlong U+FFFF", "\xF0\x8F\xBF\xBF", kNone},
        {"first high surrogate", "\xED\xA0\x80", kNone},
        {"last low surrogate", "\xED\xBF\xBF", kNone},
        {"U+110000", "\xF4\x90\x80\x80", kNone},
        {"lead F5", "\xF5\x80\x80\x80", kNone},
        {"five-byte form", "\xF8\x88\x80\x80\x80", kNone},
        {"lead FF", "\xFF", kNone},
        {"stray continuation byte", "\x80", kNone},
        {"two of two bytes cut by the end", "\xC3", kNone},
        {"three bytes cut by the end", "\xE2\x82", kNone},
        {"four bytes cut by the end", "\xF0\x9F\x98", kNone},
        {"cut by an ASCII byte", "\xE2\x82" "A", kNone},
        {"cut by a lead byte", "\xF0\x9F\xC3\xA9", kNone},
    };
    for (const Case& c : cases) {
        CAPTURE(c.name);
        const auto decoded = decodeUtf8(c.bytes, 0);
        CHECK(decoded.code == c.code);
        CHECK(decoded.valid() == (c.code != kNone));
        // A character takes all its bytes, a broken one only its first.
        CHECK(decoded.length == (decoded.valid() ? c.bytes.size() : 1));
        if (decoded.valid()) {
            std::string encoded;
            // Re-encoding each valid code must give back its exact bytes, which ties appendUtf8 to
            // the shortest form the decoder demands.
            pilotedit::text::appendUtf8(encoded, c.code);
            CHECK(encoded == c.bytes);
        }
    }
}

TEST_CASE("decoding goes on at the byte after a broken one")
{
    // "a", "é", a surrogate's three bytes, an emoji, a cut-off euro sign.
    const std::string text = "a\xC3\xA9\xED\xA0\x80\xF0\x9F\x98\x80\xE2\x82";
    std::vector<char32_t> codes;
    for (std::size_t at = 0; at < text.size();) {
        const auto decoded = decodeUtf8(text, at);
        codes.push_back(decoded.code);
        // Each step advances by at least one byte, since even a broken byte has length 1, so the
        // loop always ends.
        at += decoded.length;
    }
    constexpr char32_t kNone = kNotACharacter;
    // Traced: a takes 1 byte and é takes 2. The surrogate's ED, A0 and 80 fail one at a time, then
    // the emoji takes 4, and the cut euro's E2 and 82 fail separately. That gives eight codes for
    // twelve bytes.
    CHECK(codes == std::vector<char32_t>{U'a', 0xE9, kNone, kNone, kNone, 0x1F600, kNone, kNone});
}

TEST_CASE("ASCII letter case folds A to Z only")
{
    using pilotedit::text::equalIgnoringAsciiCase;
    struct Case
    {
        std::string_view a;
        std::string_view b;
        bool equal;
    };
    // Each non-letter pair differs by 0x20, as an upper and a lower letter do. @ and ` are 0x40
    // and 0x60, [ and { are 0x5B and 0x7B, and the second bytes of É and é are 0x89 and 0xA9. A
    // fold that only flipped that bit would wrongly match them.
    const Case cases[] = {
        {"PILOT.BKP", "pilot.bkp", true},
        {"Az", "aZ", true},
        {"pilot", "pilots", false},
        // The neighbours of the letters are not letters.
        {"@", "`", false},
        {"[", "{", false},
        // Nor is anything beyond ASCII: "É" and "é".
        {"\xC3\x89", "\xC3\xA9", false},
    };
    for (const Case& c : cases) {
        CAPTURE(c.a);
        CHECK(equalIgnoringAsciiCase(c.a, c.b) == c.equal);
    }
    // UTF-16 names alike: U+0130 (capital I with a dot) is no "i".
    CHECK(equalIgnoringAsciiCase(std::u16string_view(u"Save.IFF"), std::u16string_view(u"save.iff")));
    CHECK(!equalIgnoringAsciiCase(std::u16string_view(u"\u0130"), std::u16string_view(u"i")));
}
