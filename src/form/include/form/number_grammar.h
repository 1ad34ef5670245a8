#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pilotedit::form {

// The locale's symbols for writing numbers, as UTF-8 text. The window hands
// them in from the desktop's locale (QLocale on Linux, GetLocaleInfoEx on
// Windows). The defaults are the C locale's.
struct NumberSymbols
{
    std::string decimal = ".";
    std::string group = ",";
    std::string minus = "-";
    std::string plus = "+";
    std::string exponent = "e";
};

// The one number grammar behind the numeric test and both conversions of
// the kills box. A number is: blanks, an optional sign ("+", "-", U+2212
// or the locale's own), ASCII digits with the locale's group separator
// between groups of three in the whole part, an optional decimal
// separator with digits, an optional exponent ("e", "E" or the locale's
// own, an optional sign, digits), blanks. "1.000" is a thousand under
// de_DE and one under en_US or C. Where the group separator is a no-break
// space, a typed space groups too, as Qt lets it. Blanks count only at
// the ends. The words for infinity and "not a number" are not numbers.

// The value of a numeric text, or nothing when it is not numeric. A value
// too large for a double is +/-infinity; one too small is a zero of its
// sign.
std::optional<double> numberValue(std::string_view text, const NumberSymbols& symbols);

bool isNumeric(std::string_view text, const NumberSymbols& symbols);

// The value rounded to the nearest integer, a half to the even neighbour.
// Raises 13 (type mismatch) for a text that is not numeric.
double roundedNumber(std::string_view text, const NumberSymbols& symbols);

// The conversion to a 16-bit signed integer with the same rounding: 13 for
// a text that is not numeric, 6 (overflow) outside -32768..32767.
std::int16_t toInteger(std::string_view text, const NumberSymbols& symbols);

} // namespace pilotedit::form
