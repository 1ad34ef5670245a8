#pragma once

#include <QLocale>
#include <QString>

#include <cstdint>
#include <optional>

namespace pilotedit::platform {

// The one number grammar behind the numeric test and both conversions:
// Qt's number parsing in the player's locale (by default the system locale,
// which follows LC_ALL, LC_NUMERIC and LANG). The locale decides the signs,
// the decimal and group separators and the exponent; blanks before and
// after the number are allowed. "1.000" is a thousand under de_DE and one
// under en_US or C.

// The value of a numeric text, or nothing when the text is not numeric. A
// value too large for a double is +/-infinity; one too small is 0. The
// words Qt reads for infinity and "not a number" are not numeric.
std::optional<double> numberValue(const QString& text, const QLocale& locale = QLocale::system());

bool isNumeric(const QString& text, const QLocale& locale = QLocale::system());

// The value rounded to the nearest integer, a half to the even neighbour.
// Raises 13 (type mismatch) for a text that is not numeric.
double roundedNumber(const QString& text, const QLocale& locale = QLocale::system());

// Conversions to a 32-bit or 16-bit signed integer with the same rounding:
// 13 for a text that is not numeric, 6 (overflow) outside the type's range.
std::int32_t toLong(const QString& text, const QLocale& locale = QLocale::system());
std::int16_t toInteger(const QString& text, const QLocale& locale = QLocale::system());

} // namespace pilotedit::platform
