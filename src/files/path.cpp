#include "files/path.h"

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
    const auto lead = static_cast<unsigned char>(s[at]);
    std::size_t length = 0;
    unsigned min = 0;
    unsigned code = 0;
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1Fu;
        min = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0Fu;
        min = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07u;
        min = 0x10000;
    } else {
        return 1;
    }
    if (at + length > s.size())
        return 1;
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(s[at + i]);
        if ((next & 0xC0u) != 0x80u)
            return 1;
        code = (code << 6) | (next & 0x3Fu);
    }
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 1;
    return length;
}
#endif

void appendUtf8(std::string& out, unsigned code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

constexpr unsigned kReplacement = 0xFFFD;

} // namespace

Path Path::fromUtf8(std::string_view text)
{
#ifdef _WIN32
    std::wstring wide;
    const std::string bytes(text);
    for (std::size_t at = 0; at < bytes.size();) {
        // Decode with the same rules as characterLength on POSIX.
        const auto lead = static_cast<unsigned char>(bytes[at]);
        unsigned code = kReplacement;
        std::size_t length = 1;
        if (lead < 0x80) {
            code = lead;
        } else {
            std::size_t want = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
            if (want != 0 && at + want <= bytes.size()) {
                unsigned value = lead & (want == 2 ? 0x1Fu : want == 3 ? 0x0Fu : 0x07u);
                bool ok = true;
                for (std::size_t i = 1; i < want && ok; ++i) {
                    const auto next = static_cast<unsigned char>(bytes[at + i]);
                    ok = (next & 0xC0u) == 0x80u;
                    value = (value << 6) | (next & 0x3Fu);
                }
                const unsigned min = want == 2 ? 0x80 : want == 3 ? 0x800 : 0x10000;
                if (ok && value >= min && value <= 0x10FFFF && !(value >= 0xD800 && value <= 0xDFFF)) {
                    code = value;
                    length = want;
                }
            }
        }
        if (code >= 0x10000) {
            code -= 0x10000;
            wide += static_cast<wchar_t>(0xD800 + (code >> 10));
            wide += static_cast<wchar_t>(0xDC00 + (code & 0x3FF));
        } else {
            wide += static_cast<wchar_t>(code);
        }
        at += length;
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
        unsigned code = static_cast<unsigned>(m_native[at]);
        if (length == 2)
            code = 0x10000 + ((code - 0xD800) << 10) + (static_cast<unsigned>(m_native[at + 1]) - 0xDC00);
        else if (code >= 0xD800 && code <= 0xDFFF)
            code = kReplacement;
        appendUtf8(out, code);
#else
        if (length == 1 && static_cast<unsigned char>(m_native[at]) >= 0x80)
            appendUtf8(out, kReplacement);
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
    for (std::size_t taken = 0; taken < count && at < m_native.size(); ++taken)
        at += characterLength(m_native, at);
    return Path(m_native.substr(0, at));
}

Path Path::operator+(std::string_view asciiSuffix) const
{
    NativeString out = m_native;
    for (const char c : asciiSuffix)
        out += static_cast<NativeString::value_type>(c);
    return Path(std::move(out));
}

} // namespace pilotedit::files
