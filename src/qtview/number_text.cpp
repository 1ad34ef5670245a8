#include "qtview/number_text.h"

#include <cmath>
#include <limits>

#include "errors/runtime_error.h"

namespace pilotedit::platform {
namespace {

// Where the exponent of a number text starts, or -1. Qt takes "e", "E"
// and the locale's own exponent symbol.
qsizetype exponentMarker(const QString& text, const QLocale& locale, qsizetype* length)
{
    *length = 1;
    qsizetype at = text.lastIndexOf(QLatin1Char('e'), -1, Qt::CaseInsensitive);
    const QString symbol = locale.exponential();
    if (!symbol.isEmpty()) {
        const qsizetype own = text.lastIndexOf(symbol, -1, Qt::CaseInsensitive);
        if (own > at) {
            at = own;
            *length = symbol.size();
        }
    }
    return at;
}

bool isSignedDigits(QStringView text, const QLocale& locale)
{
    for (const QString& sign : {QStringLiteral("+"), QStringLiteral("-"), QStringLiteral("\u2212"),
                                locale.positiveSign(), locale.negativeSign()}) {
        if (!sign.isEmpty() && text.startsWith(sign)) {
            text = text.mid(sign.size());
            break;
        }
    }
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        if (!c.isDigit())
            return false;
    }
    return true;
}

// Qt gives a number too close to zero for a double the same answer as a
// text that is no number at all. Such a text still reads as a number once
// its exponent is set aside or, without one, once an exponent is added
// that brings it into range.
bool isBelowDoubleRange(const QString& text, const QLocale& locale)
{
    const QString trimmed = text.trimmed();
    qsizetype markerLength = 0;
    const qsizetype marker = exponentMarker(trimmed, locale, &markerLength);
    bool ok = false;
    if (marker < 0) {
        locale.toDouble(trimmed + QStringLiteral("e400"), &ok);
        return ok;
    }
    if (!isSignedDigits(QStringView(trimmed).mid(marker + markerLength), locale))
        return false;
    locale.toDouble(trimmed.left(marker), &ok);
    return ok;
}

template <typename Int>
Int toIntegral(const QString& text, const QLocale& locale)
{
    const double rounded = roundedNumber(text, locale);
    if (rounded < static_cast<double>(std::numeric_limits<Int>::min())
        || rounded > static_cast<double>(std::numeric_limits<Int>::max()))
        raiseError(ErrorNumber::Overflow);
    return static_cast<Int>(rounded);
}

} // namespace

std::optional<double> numberValue(const QString& text, const QLocale& locale)
{
    bool ok = false;
    const double value = locale.toDouble(text, &ok);
    if (ok) {
        if (!std::isfinite(value))
            return std::nullopt; // "inf" or "nan" spelt out
        return value;
    }
    // Qt refuses a number beyond a double's range but hands back the
    // infinity of its sign.
    if (std::isinf(value))
        return value;
    if (isBelowDoubleRange(text, locale))
        return 0.0;
    return std::nullopt;
}

bool isNumeric(const QString& text, const QLocale& locale)
{
    return numberValue(text, locale).has_value();
}

double roundedNumber(const QString& text, const QLocale& locale)
{
    const std::optional<double> value = numberValue(text, locale);
    if (!value)
        raiseError(ErrorNumber::TypeMismatch);
    if (!std::isfinite(*value))
        return *value;
    // The program never leaves the default rounding mode, which rounds a
    // half to the even neighbour.
    return std::nearbyint(*value);
}

std::int32_t toLong(const QString& text, const QLocale& locale)
{
    return toIntegral<std::int32_t>(text, locale);
}

std::int16_t toInteger(const QString& text, const QLocale& locale)
{
    return toIntegral<std::int16_t>(text, locale);
}

} // namespace pilotedit::platform
