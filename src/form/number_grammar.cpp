#include "form/number_grammar.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <limits>
#include <string>
#include <system_error>

#include "errors/runtime_error.h"
#include "text/ascii.h"
#include "text/utf8.h"

namespace pilotedit::form {
namespace {

// Qt's blanks: ASCII white space, NEL and the Unicode space, line and
// paragraph separators. U+180E and U+200B are no longer spaces.
bool isBlank(char32_t c)
{
    return c == 0x20 || (c >= 0x09 && c <= 0x0D) || c == 0x85 || c == 0xA0 || c == 0x1680
        || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F
        || c == 0x205F || c == 0x3000;
}

// Blanks go only at the ends: inside, a no-break space may be the group
// separator. A byte that starts no character (text/utf8.h) is no blank,
// as the replacement character the window would have shown for it.
std::string_view trimmed(std::string_view number)
{
    while (!number.empty()) {
        const text::Utf8Character first = text::decodeUtf8(number, 0);
        if (!isBlank(first.code))
            break;
        number.remove_prefix(first.length);
    }
    while (!number.empty()) {
        std::size_t start = number.size() - 1;
        while (start > 0 && number.size() - start < 4
               && (static_cast<unsigned char>(number[start]) & 0xC0) == 0x80)
            --start;
        const text::Utf8Character last = text::decodeUtf8(number, start);
        if (start + last.length != number.size() || !isBlank(last.code))
            break;
        number.remove_suffix(last.length);
    }
    return number;
}

// Reads a text front to back, one symbol or digit at a time.
class Scanner
{
public:
    explicit Scanner(std::string_view text) : m_rest(text) {}

    bool done() const { return m_rest.empty(); }

    // An empty symbol never matches: a locale without one has none.
    bool at(std::string_view symbol) const
    {
        return !symbol.empty() && m_rest.substr(0, symbol.size()) == symbol;
    }

    bool take(std::string_view symbol)
    {
        if (!at(symbol))
            return false;
        m_rest.remove_prefix(symbol.size());
        return true;
    }

    bool takeIgnoringCase(std::string_view symbol)
    {
        if (symbol.empty() || !text::equalIgnoringAsciiCase(symbol, m_rest.substr(0, symbol.size())))
            return false;
        m_rest.remove_prefix(symbol.size());
        return true;
    }

    // The next ASCII digit's value, or -1. Other scripts' digits are not
    // digits here.
    int takeDigit()
    {
        if (m_rest.empty() || m_rest.front() < '0' || m_rest.front() > '9')
            return -1;
        const int digit = m_rest.front() - '0';
        m_rest.remove_prefix(1);
        return digit;
    }

private:
    std::string_view m_rest;
};

constexpr std::string_view kUnicodeMinus = "\xE2\x88\x92"; // U+2212

// An optional sign; true for a minus. The locale's own signs go first, as
// one may start with a plain sign and go on.
bool takeSign(Scanner& in, const NumberSymbols& symbols)
{
    if (in.take(symbols.minus))
        return true;
    if (in.take(symbols.plus))
        return false;
    if (in.take("-") || in.take(kUnicodeMinus))
        return true;
    in.take("+");
    return false;
}

bool takeExponentMarker(Scanner& in, const NumberSymbols& symbols)
{
    return in.takeIgnoringCase(symbols.exponent) || in.takeIgnoringCase("e");
}

// Beyond this an exponent only saturates: no text holds this many digits,
// so the sign of the magnitude below is still right.
constexpr long long kExponentLimit = 1'000'000'000'000'000LL;

struct Parsed
{
    bool negative = false;
    std::string digits; // whole part then fraction, without separators
    std::size_t wholeDigits = 0;
    long long exponent = 0; // saturated at kExponentLimit
};

std::optional<Parsed> parse(std::string_view text, const NumberSymbols& symbols)
{
    Scanner in(trimmed(text));
    Parsed number;
    number.negative = takeSign(in, symbols);

    // A no-break space (U+00A0, U+202F) as the group separator looks like
    // a space, so a typed space groups too, as under Qt.
    const bool spaceGroups = symbols.group == "\xC2\xA0" || symbols.group == "\xE2\x80\xAF";
    // Qt's grouping: one to three digits before the first separator,
    // exactly three after each, and only in the whole part.
    bool grouped = false;
    std::size_t run = 0; // digits since the start or the last separator
    for (;;) {
        if (const int digit = in.takeDigit(); digit >= 0) {
            number.digits += char('0' + digit);
            ++run;
            continue;
        }
        // A separator that is also the decimal point is the decimal point.
        if (in.at(symbols.decimal))
            break;
        if (!in.take(symbols.group) && !(spaceGroups && in.take(" ")))
            break;
        if (run == 0 || run > 3 || (grouped && run != 3))
            return std::nullopt;
        grouped = true;
        run = 0;
    }
    if (grouped && run != 3)
        return std::nullopt;
    number.wholeDigits = number.digits.size();

    if (in.take(symbols.decimal)) {
        for (int digit = in.takeDigit(); digit >= 0; digit = in.takeDigit())
            number.digits += char('0' + digit);
    }
    if (number.digits.empty())
        return std::nullopt;

    if (takeExponentMarker(in, symbols)) {
        const bool negative = takeSign(in, symbols);
        bool any = false;
        long long exponent = 0;
        for (int digit = in.takeDigit(); digit >= 0; digit = in.takeDigit()) {
            any = true;
            exponent = std::min(exponent * 10 + digit, kExponentLimit);
        }
        if (!any)
            return std::nullopt;
        number.exponent = negative ? -exponent : exponent;
    }
    if (!in.done())
        return std::nullopt;
    return number;
}

// Powers of ten beyond which a number is sure to be out of a double's
// range (the largest is near 1.8e308, the smallest near 4.9e-324).
constexpr long long kSurelyInfinite = 310;
constexpr long long kSurelyZero = -330;
// A double needs at most 767 significant digits to round right; past
// them only whether any non-zero digit follows matters.
constexpr std::size_t kKeptDigits = 800;

double valueOf(const Parsed& number)
{
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    const std::size_t first = number.digits.find_first_not_of('0');
    double value = 0.0;
    if (first != std::string::npos) {
        // The number is 0.ddd... times ten to this power.
        const long long magnitude = static_cast<long long>(number.wholeDigits)
            - static_cast<long long>(first) + number.exponent;
        if (magnitude > kSurelyInfinite) {
            value = kInfinity;
        } else if (magnitude >= kSurelyZero) {
            const std::size_t last = number.digits.find_last_not_of('0');
            const std::string_view significant =
                std::string_view(number.digits).substr(first, last + 1 - first);
            // A plain C-form text: from_chars reads it without the C
            // library's locale, which the program sets.
            std::string plain = "0.";
            if (significant.size() > kKeptDigits) {
                plain += significant.substr(0, kKeptDigits);
                plain += '1'; // stands for the non-zero rest
            } else {
                plain += significant;
            }
            plain += 'e';
            plain += std::to_string(magnitude);
            const std::from_chars_result result =
                std::from_chars(plain.data(), plain.data() + plain.size(), value);
            // Out of range both ways: the magnitude says which.
            if (result.ec == std::errc::result_out_of_range)
                value = magnitude > 0 ? kInfinity : 0.0;
        }
    }
    return number.negative ? -value : value;
}

} // namespace

std::optional<double> numberValue(std::string_view text, const NumberSymbols& symbols)
{
    const std::optional<Parsed> number = parse(text, symbols);
    if (!number)
        return std::nullopt;
    return valueOf(*number);
}

bool isNumeric(std::string_view text, const NumberSymbols& symbols)
{
    return parse(text, symbols).has_value();
}

double roundedNumber(std::string_view text, const NumberSymbols& symbols)
{
    const std::optional<double> value = numberValue(text, symbols);
    if (!value)
        raiseError(ErrorNumber::TypeMismatch);
    // The program never leaves the default rounding mode, which rounds a
    // half to the even neighbour. An infinity stays one.
    return std::nearbyint(*value);
}

std::int16_t toInteger(std::string_view text, const NumberSymbols& symbols)
{
    const double rounded = roundedNumber(text, symbols);
    if (rounded < std::numeric_limits<std::int16_t>::min()
        || rounded > std::numeric_limits<std::int16_t>::max())
        raiseError(ErrorNumber::Overflow);
    return static_cast<std::int16_t>(rounded);
}

} // namespace pilotedit::form
