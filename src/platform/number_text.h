#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace pilotedit::platform {

// The one number grammar behind the numeric test and both conversions, in
// the C locale whatever the desktop's: optional blanks, an optional sign,
// digits with an optional fraction ("12", "12.", ".5"), an optional
// exponent ("1e3", "2.5E-1"), optional blanks. No group separators.

// The value of a numeric text, or nothing when the text is not numeric. A
// value too large for a double is +/-infinity; one too small is 0.
std::optional<double> numberValue(const QString& text);

bool isNumeric(const QString& text);

// The value rounded to the nearest integer, a half to the even neighbour.
// Raises 13 (type mismatch) for a text that is not numeric.
double roundedNumber(const QString& text);

// Conversions to a 32-bit or 16-bit signed integer with the same rounding:
// 13 for a text that is not numeric, 6 (overflow) outside the type's range.
std::int32_t toLong(const QString& text);
std::int16_t toInteger(const QString& text);

} // namespace pilotedit::platform
