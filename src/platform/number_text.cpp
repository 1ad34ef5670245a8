/*
 * Parses numeric text by one hand-written grammar and converts it to a double, a rounded double,
 * or a 32-bit or 16-bit integer. numberValue scans the QString, copies an ASCII form into a
 * std::string and lets std::from_chars produce the double, settling out-of-range results itself.
 * roundedNumber builds on numberValue, toIntegral on roundedNumber, and toLong and toInteger on
 * toIntegral, so every conversion accepts exactly the same texts as isNumeric.
 */
#include "platform/number_text.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "errors/runtime_error.h"

namespace pilotedit::platform {
namespace {

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

template <typename Int>
Int toIntegral(const QString& text)
{
    // The range test runs on the rounded value, so "32767.5" rounds to 32768 and overflows a
    // 16-bit integer while "-32768.5" rounds to the even -32768 and fits; an infinity fails the
    // test too.
    const double rounded = roundedNumber(text);
    if (rounded < static_cast<double>(std::numeric_limits<Int>::min())
        || rounded > static_cast<double>(std::numeric_limits<Int>::max()))
        raiseError(ErrorNumber::Overflow);
    return static_cast<Int>(rounded);
}

} // namespace

std::optional<double> numberValue(const QString& text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && isBlank(text[i]))
        ++i;

    // The grammar is checked here, so from_chars only ever sees plain
    // ASCII of the form [-]digits[.digits][e[-]digits].
    std::string plain;
    // A plus sign is dropped, since from_chars does not accept a leading '+'.
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        if (text[i] == QLatin1Char('-'))
            plain += '-';
        ++i;
    }
    int mantissaDigits = 0;
    while (i < n && isDigit(text[i])) {
        plain += text[i].toLatin1();
        ++i;
        ++mantissaDigits;
    }
    if (i < n && text[i] == QLatin1Char('.')) {
        plain += '.';
        ++i;
        while (i < n && isDigit(text[i])) {
            plain += text[i].toLatin1();
            ++i;
            ++mantissaDigits;
        }
    }
    // A lone sign, a lone point or an empty text has no mantissa digit and is not numeric.
    if (mantissaDigits == 0)
        return std::nullopt;
    if (i < n && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        plain += 'e';
        ++i;
        if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
            if (text[i] == QLatin1Char('-'))
                plain += '-';
            ++i;
        }
        int exponentDigits = 0;
        while (i < n && isDigit(text[i])) {
            plain += text[i].toLatin1();
            ++i;
            ++exponentDigits;
        }
        // An exponent marker needs at least one digit, so "1e" and "1e-" are rejected.
        if (exponentDigits == 0)
            return std::nullopt;
    }
    while (i < n && isBlank(text[i]))
        ++i;
    // Anything left after the trailing blanks, as in "12abc" or "1 2", makes the text non-numeric.
    if (i != n)
        return std::nullopt;

    double value = 0;
    const char* first = plain.data();
    const char* last = first + plain.size();
    const auto result = std::from_chars(first, last, value);
    if (result.ec == std::errc::result_out_of_range) {
        // Too large or too small for a double: tell which by the decimal
        // magnitude of the number as written.
        const bool negative = plain[0] == '-';
        const auto ePos = plain.find('e');
        // Without an exponent ePos is npos and substr runs to the end; the point stays in the
        // mantissa.
        const std::string mantissa = plain.substr(negative ? 1 : 0, ePos - (negative ? 1 : 0));
        long long exponent = 0;
        if (ePos != std::string::npos) {
            const std::string digits = plain.substr(ePos + 1);
            const bool expNegative = !digits.empty() && digits[0] == '-';
            // A huge exponent saturates; only its sign and size matter.
            for (char c : digits) {
                if (c != '-')
                    exponent = std::min<long long>(exponent * 10 + (c - '0'), 1'000'000'000LL);
            }
            if (expNegative)
                exponent = -exponent;
        }
        const auto point = mantissa.find('.');
        const std::string whole = mantissa.substr(0, point);
        const auto firstSignificant = whole.find_first_not_of('0');
        long long magnitude = 0;
        if (firstSignificant != std::string::npos) {
            magnitude = static_cast<long long>(whole.size() - firstSignificant);
        } else if (point != std::string::npos) {
            const std::string fraction = mantissa.substr(point + 1);
            const auto nonZero = fraction.find_first_not_of('0');
            // A mantissa of only zeros gets the smallest int as its magnitude, so the sum below
            // cannot become positive.
            magnitude = nonZero == std::string::npos ? std::numeric_limits<int>::min()
                                                     : -static_cast<long long>(nonZero);
        }
        // The sum is the count of digits before the point, or minus the zeros after it, plus the
        // exponent: "1e400" gives 1 + 400 > 0, infinity; "0.001e-400" gives -2 - 400, zero.
        if (magnitude + exponent > 0)
            value = negative ? -std::numeric_limits<double>::infinity()
                             : std::numeric_limits<double>::infinity();
        else
            value = 0.0;
    } else if (result.ec != std::errc() || result.ptr != last) {
        return std::nullopt;
    }
    return value;
}

bool isNumeric(const QString& text)
{
    return numberValue(text).has_value();
}

double roundedNumber(const QString& text)
{
    const std::optional<double> value = numberValue(text);
    if (!value)
        raiseError(ErrorNumber::TypeMismatch);
    // Infinities are returned unrounded; toIntegral then raises Overflow for them.
    if (!std::isfinite(*value))
        return *value;
    // The program never leaves the default rounding mode, which rounds a
    // half to the even neighbour.
    return std::nearbyint(*value);
}

std::int32_t toLong(const QString& text)
{
    return toIntegral<std::int32_t>(text);
}

std::int16_t toInteger(const QString& text)
{
    return toIntegral<std::int16_t>(text);
}

} // namespace pilotedit::platform
