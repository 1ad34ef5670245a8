// libFuzzer target over the kills box's number grammar with each locale's
// symbols: the numeric test, the value, the rounding and the conversion to
// a 16-bit integer must agree for every text, whatever the bytes.
//
// Input: byte 0 picks the locale's symbols; the rest is the text.

#include <cmath>
#include <cstdint>
#include <string>

#include "errors/runtime_error.h"
#include "form/number_grammar.h"
#include "fuzz_support.h"
#include "locale_symbols.h"

using namespace pilotedit;
using namespace pilotedit::form;
using fuzz::check;

namespace {

int errorOf(void (*action)(const std::string&, const NumberSymbols&, double&), const std::string& text,
            const NumberSymbols& symbols, double& result)
{
    try {
        action(text, symbols, result);
    } catch (const RuntimeError& e) {
        return e.number();
    }
    return 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const auto& table = fuzz::localeSymbols();
    const NumberSymbols& symbols = table[data[0] % table.size()];
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

    const std::optional<double> value = numberValue(text, symbols);
    check(isNumeric(text, symbols) == value.has_value(), "the test and the value disagree");

    double rounded = 0;
    const int roundError = errorOf(
        [](const std::string& t, const NumberSymbols& s, double& r) { r = roundedNumber(t, s); }, text,
        symbols, rounded);
    double integer = 0;
    const int integerError = errorOf(
        [](const std::string& t, const NumberSymbols& s, double& r) { r = toInteger(t, s); }, text,
        symbols, integer);

    if (!value) {
        check(roundError == ErrorNumber::TypeMismatch, "a text that is not numeric rounds");
        check(integerError == ErrorNumber::TypeMismatch, "a text that is not numeric converts");
        return 0;
    }
    // A numeric text always rounds, and converts or overflows: never 13.
    check(roundError == 0, "a numeric text does not round");
    check(!std::isnan(rounded), "a numeric text rounds to NaN");
    if (std::isfinite(*value)) {
        check(rounded == std::nearbyint(*value), "the rounding is not to the nearest, half to even");
        check(std::fabs(rounded - *value) <= 0.5, "the rounding moved more than a half");
    }
    const bool fits = rounded >= -32768 && rounded <= 32767;
    check(integerError == (fits ? 0 : ErrorNumber::Overflow), "the conversion's range is wrong");
    if (fits) {
        check(integer == rounded, "the conversion differs from the rounding");
        // What the kills box shows after a limit reads back as the same number.
        const std::string shown = std::to_string(static_cast<int>(integer));
        const std::optional<double> again = numberValue(shown, symbols);
        check(again && *again == integer, "an integer's own text does not read back");
    }
    return 0;
}
