/*
 * Keeps a name in the system's own form (UTF-16 units on Windows, bytes elsewhere) and measures,
 * cuts and shows it by whole characters rather than code units. fromUtf8 converts text in and
 * displayText converts it back out, with the replacement character for whatever does not decode.
 * fileName and folder split at the last separator. characterCount and leftCharacters walk the same
 * characterLength steps, so a count taken from one can be handed to the other.
 */
#include "files/path.h"

#include "text/utf8.h"

namespace pilotedit::files {
namespace {

#ifdef _WIN32
bool isSeparator(wchar_t c)
{
    return c == L'\\' || c == L'/';
}

// Length of the character that starts at `at`: a surrogate pair or one unit.
std::size_t characterLength(const std::wstring& s, std::size_t at)
{
    const wchar_t c = s[at];
    if (c >= 0xD800 && c <= 0xDBFF && at + 1 < s.size() && s[at + 1] >= 0xDC00 && s[at + 1] <= 0xDFFF)
        return 2;
    return 1;
}
#else
bool isSeparator(char c)
{
    return c == '/';
}

// Length of the UTF-8 sequence that starts at `at`, or 1 for a byte that
// does not start a valid one.
std::size_t characterLength(const std::string& s, std::size_t at)
{
    return text::decodeUtf8(s, at).length;
}
#endif

} // namespace

Path Path::fromUtf8(std::string_view text)
{
#ifdef _WIN32
    std::wstring wide;
    for (std::size_t at = 0; at < text.size();) {
        const text::Utf8Character character = text::decodeUtf8(text, at);
        char32_t code = character.valid() ? character.code : text::kReplacementCharacter;
        // Beyond the basic plane a code becomes a surrogate pair: U+1F600 less 0x10000 is 0xF600,
        // giving 0xD800+0x3D = 0xD83D and 0xDC00+0x200 = 0xDE00.
        if (code >= 0x10000) {
            code -= 0x10000;
            wide += static_cast<wchar_t>(0xD800 + (code >> 10));
            wide += static_cast<wchar_t>(0xDC00 + (code & 0x3FF));
        } else {
            wide += static_cast<wchar_t>(code);
        }
        at += character.length;
    }
    return Path(std::move(wide));
#else
    return Path(std::string(text));
#endif
}

std::string Path::displayText() const
{
    std::string out;
    for (std::size_t at = 0; at < m_native.size();) {
        const std::size_t length = characterLength(m_native, at);
#ifdef _WIN32
        char32_t code = static_cast<char32_t>(m_native[at]);
        if (length == 2)
            code = 0x10000 + ((code - 0xD800) << 10) + (static_cast<char32_t>(m_native[at + 1]) - 0xDC00);
        else if (code >= 0xD800 && code <= 0xDFFF)
            code = text::kReplacementCharacter;
        text::appendUtf8(out, code);
#else
        // A one-byte step at 0x80 or above is a byte that starts no valid sequence, so it shows as
        // the replacement character; ASCII is copied as it is.
        if (length == 1 && static_cast<unsigned char>(m_native[at]) >= 0x80)
            text::appendUtf8(out, text::kReplacementCharacter);
        else
            out.append(m_native, at, length);
#endif
        at += length;
    }
    return out;
}

Path Path::fileName() const
{
    std::size_t at = m_native.size();
    while (at > 0 && !isSeparator(m_native[at - 1]))
        --at;
    return Path(m_native.substr(at));
}

Path Path::folder() const
{
    std::size_t at = m_native.size();
    while (at > 0 && !isSeparator(m_native[at - 1]))
        --at;
    // Examples: "/a/b" gives "/a", "/x" gives "/", and a bare "x" has no folder, so the result is
    // empty.
    if (at == 0)
        return {};
    // The root keeps its separator; any other folder drops it.
    if (at == 1)
        return Path(m_native.substr(0, 1));
    return Path(m_native.substr(0, at - 1));
}

std::size_t Path::characterCount() const
{
    std::size_t count = 0;
    for (std::size_t at = 0; at < m_native.size(); at += characterLength(m_native, at))
        ++count;
    return count;
}

Path Path::leftCharacters(std::size_t count) const
{
    std::size_t at = 0;
    // A count past the end stops there and returns the whole name; a pair or sequence is never
    // split.
    for (std::size_t taken = 0; taken < count && at < m_native.size(); ++taken)
        at += characterLength(m_native, at);
    return Path(m_native.substr(0, at));
}

Path Path::operator+(std::string_view asciiSuffix) const
{
    NativeString out = m_native;
    // Each char is widened on its own, so only an ASCII suffix keeps its meaning on Windows.
    for (const char c : asciiSuffix)
        out += static_cast<NativeString::value_type>(c);
    return Path(std::move(out));
}

} // namespace pilotedit::files
