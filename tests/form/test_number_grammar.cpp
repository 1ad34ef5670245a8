/*
 * Checks the form's number reading against tables of texts. isNumeric decides whether a text is a
 * number, numberValue gives the nearest double, roundedNumber rounds half to even, and toInteger
 * narrows to 16 bits. Each table row runs through checkReading, which demands that all four agree:
 * a rejected text gives no value and error 13 from both conversions. An accepted one gives its
 * rounded value, and error 6 from toInteger outside the 16-bit range. The cases cover the C
 * grammar, the same texts in other locales' NumberSymbols, end blanks, 16-bit bounds, correctly
 * rounded doubles and reading time on very long texts.
 */
#include <doctest/doctest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "error_of.h"
#include "form/number_grammar.h"

using namespace pilotedit::form;

namespace {

// The expected value for texts too large for a double, which still count as numeric.
constexpr double kInf = std::numeric_limits<double>::infinity();

// The en_US and de_DE rows show the fields' order: decimal sign, group separator, minus, plus and
// exponent mark; de_DE swaps the first two.
const NumberSymbols kC;
const NumberSymbols kEnUs{".", ",", "-", "+", "E"};
const NumberSymbols kDeDe{",", ".", "-", "+", "E"};
// French: a narrow no-break space groups.
const NumberSymbols kFrench{",", "\u202F", "-", "+", "E"};
// Swedish: a no-break space groups, a true minus sign, a long exponent.
const NumberSymbols kSwedish{",", "\u00A0", "\u2212", "+", "\u00D7" "10^"};
// Hebrew: signs led by a left-to-right mark.
const NumberSymbols kHebrew{".", ",", "\u200E-", "\u200E+", "E"};

// Builds long texts, such as tens of thousands of ",000" groups, for the linear-time cases.
std::string repeated(const std::string& piece, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

// The numeric test and both conversions read a text alike.
void checkReading(const std::string& text, const NumberSymbols& symbols, bool numeric,
                  double rounded)
{
    // A rejected text must fail in all three readers, not just the test, and it returns early
    // since there is no value to compare.
    CHECK(isNumeric(text, symbols) == numeric);
    if (!numeric) {
        CHECK_FALSE(numberValue(text, symbols).has_value());
        CHECK(errorOf([&] { roundedNumber(text, symbols); }) == 13);
        CHECK(errorOf([&] { toInteger(text, symbols); }) == 13);
        return;
    }
    CHECK(roundedNumber(text, symbols) == rounded);
    // Error 6 is expected exactly when the rounded value falls outside int16_t's range of -32768
    // to 32767.
    const bool fits = rounded >= -32768 && rounded <= 32767;
    std::int16_t asInteger = 0;
    CHECK(errorOf([&] { asInteger = toInteger(text, symbols); }) == (fits ? 0 : 6));
    if (fits)
        CHECK(asInteger == rounded);
}

// One row of a table: its label, the text, whether it is numeric, and its value after rounding
// half to even.
struct Reading
{
    const char* name;
    std::string text;
    bool numeric;
    double rounded;
};

} // namespace

// In C, "12.5" rounds to 12 and "13.5" to 14, half to even. Groups need one to three leading
// digits and then exactly three per group, before any point or exponent. Overflow reads as
// ±infinity and underflow as zero, yet both stay numeric. Number words, hex, other scripts' digits
// and malformed UTF-8 are rejected. "1,5e-400" is rejected even though its value would underflow
// to 0, so the grammar is checked whatever the size.
TEST_CASE("the C locale's number grammar")
{
    const Reading readings[] = {
        {"digits", "1234", true, 1234},
        {"blanks around", " \t42  ", true, 42},
        {"plus sign", "+7", true, 7},
        {"minus sign", "-3", true, -3},
        {"unicode minus", "\u22123", true, -3},
        {"leading zeros", "025000", true, 25000},
        {"half down to even", "12.5", true, 12},
        {"half up to even", "13.5", true, 14},
        {"negative half", "-2.5", true, -2},
        {"point half", ".5", true, 0},
        {"signed point half", "-.5", true, 0},
        {"above half", "12.51", true, 13},
        {"trailing point", "5.", true, 5},
        {"trailing point and exponent", "5.e3", true, 5000},
        {"exponent", "1e3", true, 1000},
        {"capital exponent", "1E+03", true, 1000},
        {"signed exponent", "2.5E-1", true, 0},
        {"unicode minus in the exponent", "25e\u22121", true, 2},
        {"groups", "1,000,000", true, 1e6},
        {"groups and fraction", "12,345.5", true, 12346},
        {"groups and exponent", "1,000e-2", true, 10},
        {"zeros in the first group", "00,001", true, 1},
        {"huge", "1e400", true, kInf},
        {"huge digits", std::string(400, '9'), true, kInf},
        {"huge negative", "-1e400", true, -kInf},
        {"tiny", "1e-400", true, 0},
        {"tiny without exponent", "0." + std::string(400, '0') + "1", true, 0},
        {"zero with a huge exponent", "0e999999", true, 0},
        {"tiny with a bad mantissa", "1,5e-400", false, 0},
        {"tiny with a bad exponent", "1e-400x", false, 0},
        {"empty", "", false, 0},
        {"blanks only", "   ", false, 0},
        {"lone minus", "-", false, 0},
        {"lone plus", "+", false, 0},
        {"lone point", ".", false, 0},
        {"point and exponent", ".e3", false, 0},
        {"letters", "abc", false, 0},
        {"trailing letter", "12a", false, 0},
        {"misplaced group separator", "1,00", false, 0},
        {"long first group", "1234,567", false, 0},
        {"short later group", "1,000,00", false, 0},
        {"separator first", ",5", false, 0},
        {"separator last", "1,000,", false, 0},
        {"separator in the fraction", "1.000,5", false, 0},
        {"separator in the exponent", "1e1,000", false, 0},
        {"inner blank", "1 000", false, 0},
        {"inner no-break space", "1\u00A0000", false, 0},
        {"blank after sign", "- 5", false, 0},
        {"two signs", "+-5", false, 0},
        {"trailing sign", "5-", false, 0},
        {"two points", "1.5.", false, 0},
        {"point in the exponent", "1e5.", false, 0},
        {"two exponents", "1e5e5", false, 0},
        {"bare exponent", "e5", false, 0},
        {"signed bare exponent", "-e5", false, 0},
        {"exponent without digits", "1e", false, 0},
        {"exponent with a sign only", "1e+", false, 0},
        {"hex", "0x10", false, 0},
        {"infinity word", "inf", false, 0},
        {"negative infinity word", "-inf", false, 0},
        {"long infinity word", "Infinity", false, 0},
        {"nan word", "nan", false, 0},
        {"arabic-indic digits", "\u0661\u0662", false, 0},
        {"fullwidth digits", "\uFF11\uFF12", false, 0},
        {"cut-off character after digits", "12\xE2\x80", false, 0},
        {"stray continuation byte", "\x80" "12", false, 0},
        {"overlong space", "\xC0\xA0" "12", false, 0},
        {"nul inside", std::string("1\0" "2", 3), false, 0},
    };
    for (const Reading& r : readings) {
        // Names the row in a failure report, since every row runs through the same checks.
        INFO(std::string(r.name));
        checkReading(r.text, kC, r.numeric, r.rounded);
    }
}

// The same text can mean different numbers: "1.000" is 1 in C and en_US but 1000 in de_DE, where
// the point groups. So "1.000e3" reads 1e6 there. A trailing decimal comma, "1.000,", is accepted
// like "5.".
TEST_CASE("the same texts read in C, en_US and de_DE")
{
    struct Row
    {
        const char* text;
        bool numeric[3]; // C, en_US, de_DE
        double rounded[3];
    };
    const Row rows[] = {
        {"1.000", {true, true, true}, {1, 1, 1000}},
        {"1,000", {true, true, true}, {1000, 1000, 1}},
        {"12,5", {false, false, true}, {0, 0, 12}},
        {"13,5", {false, false, true}, {0, 0, 14}},
        {"12.5", {true, true, false}, {12, 12, 0}},
        {"30.000", {true, true, true}, {30, 30, 30000}},
        {"1.000.000", {false, false, true}, {0, 0, 1e6}},
        {"1.00", {true, true, false}, {1, 1, 0}},
        {"1e3", {true, true, true}, {1000, 1000, 1000}},
        {"1E3", {true, true, true}, {1000, 1000, 1000}},
        {"1.000e3", {true, true, true}, {1000, 1000, 1e6}},
        {" 7 ", {true, true, true}, {7, 7, 7}},
        {"-0", {true, true, true}, {0, 0, 0}},
        {"1.000,5", {false, false, true}, {0, 0, 1000}},
        {"1,000.5", {true, true, false}, {1000, 1000, 0}},
        {"1.000,", {false, false, true}, {0, 0, 1000}},
        {",5", {false, false, true}, {0, 0, 0}},
        {"13,5e-400", {false, false, true}, {0, 0, 0}},
    };
    // These arrays are indexed alike with each row's numeric and rounded columns: 0 is C, 1 en_US,
    // 2 de_DE.
    const NumberSymbols* locales[] = {&kC, &kEnUs, &kDeDe};
    const char* names[] = {"C", "en_US", "de_DE"};
    for (const Row& row : rows) {
        for (int i = 0; i < 3; ++i) {
            const std::string label = std::string(names[i]) + ": " + row.text;
            INFO(label);
            checkReading(row.text, *locales[i], row.numeric[i], row.rounded[i]);
        }
    }
}

// Where a locale groups with a no-break space, one ordinary space is taken as that separator, but
// two spaces or the other no-break space are not. The plain '-' and 'e' stay accepted beside a
// locale's own minus and exponent mark. "15×10^−1" is 1.5, which rounds to 2. A Hebrew
// left-to-right mark counts only before a sign.
TEST_CASE("a locale's own separators and signs")
{
    struct Row
    {
        const char* name;
        const NumberSymbols& symbols;
        std::string text;
        bool numeric;
        double rounded;
    };
    const Row rows[] = {
        {"french group", kFrench, "1\u202F000", true, 1000},
        {"french group and decimal comma", kFrench, "1\u202F000,5", true, 1000},
        {"french groups beyond 16 bits", kFrench, "1\u202F000\u202F000", true, 1e6},
        {"french group typed as a space", kFrench, "1 000,5", true, 1000},
        {"french group at the ends is a blank", kFrench, "\u202F12,5\u202F", true, 12},
        {"french short group", kFrench, "1\u202F00", false, 0},
        {"french two spaces", kFrench, "1  000", false, 0},
        {"french other no-break space", kFrench, "1\u00A0000", false, 0},
        {"french point", kFrench, "1.5", false, 0},
        {"french exponent", kFrench, "12,5e1", true, 125},
        {"swedish group", kSwedish, "1\u00A0000", true, 1000},
        {"swedish group typed as a space", kSwedish, "1 000", true, 1000},
        {"swedish narrow no-break space", kSwedish, "1\u202F000", false, 0},
        {"swedish minus", kSwedish, "\u22125", true, -5},
        {"swedish hyphen minus", kSwedish, "-5", true, -5},
        {"swedish exponent", kSwedish, "1\u00D710^3", true, 1000},
        {"swedish exponent with its minus", kSwedish, "15\u00D710^\u22121", true, 2},
        {"swedish exponent cut short", kSwedish, "1\u00D710", false, 0},
        {"plain exponent in sweden", kSwedish, "1e3", true, 1000},
        {"hebrew minus", kHebrew, "\u200E-5", true, -5},
        {"hebrew plus", kHebrew, "\u200E+5", true, 5},
        {"hebrew exponent sign", kHebrew, "1e\u200E-1", true, 0},
        {"plain minus in hebrew", kHebrew, "-5", true, -5},
        {"mark without a sign", kHebrew, "\u200E" "5", false, 0},
    };
    for (const Row& row : rows) {
        INFO(std::string(row.name));
        checkReading(row.text, row.symbols, row.numeric, row.rounded);
    }
}

// Each listed blank is trimmed at either end, even twice over, but inside a number or between the
// sign and the digits it makes the text non-numeric.
TEST_CASE("blanks are trimmed only at the ends")
{
    struct Character
    {
        const char* name;
        std::string text;
    };
    const Character blanks[] = {
        {"space", " "}, {"tab", "\t"}, {"line feed", "\n"}, {"vertical tab", "\v"},
        {"form feed", "\f"}, {"carriage return", "\r"}, {"U+0085", "\u0085"},
        {"U+00A0", "\u00A0"}, {"U+1680", "\u1680"}, {"U+2000", "\u2000"}, {"U+2005", "\u2005"},
        {"U+200A", "\u200A"}, {"U+2028", "\u2028"}, {"U+2029", "\u2029"}, {"U+202F", "\u202F"},
        {"U+205F", "\u205F"}, {"U+3000", "\u3000"},
    };
    for (const Character& blank : blanks) {
        INFO(std::string(blank.name));
        CHECK(numberValue(blank.text + "-42" + blank.text + blank.text, kC) == -42.0);
        CHECK_FALSE(isNumeric("4" + blank.text + "2", kC));
        CHECK_FALSE(isNumeric("-" + blank.text + "2", kC));
    }
    // Invisible or once blank, but no blanks now.
    const Character others[] = {
        {"U+200B", "\u200B"}, {"U+180E", "\u180E"}, {"U+FEFF", "\uFEFF"},
        {"U+001C", "\x1C"},   {"U+001F", "\x1F"},   {"U+2060", "\u2060"},
    };
    for (const Character& other : others) {
        INFO(std::string(other.name));
        CHECK_FALSE(isNumeric(other.text + "42", kC));
        CHECK_FALSE(isNumeric("42" + other.text, kC));
    }
}

// toInteger rounds half to even before checking the range. So "32767.5" becomes 32768 and fails
// with 6, while "-32768.5" becomes -32768, the even neighbour, and fits.
TEST_CASE("the 16-bit conversion rounds before its range check")
{
    struct Row
    {
        const char* text;
        int error;
        int value;
    };
    const Row rows[] = {
        {"32767", 0, 32767},
        {"32767.4", 0, 32767},
        {"32767.5", 6, 0},
        {"32766.5", 0, 32766},
        {"-32768", 0, -32768},
        {"-32768.5", 0, -32768},
        {"-32769", 6, 0},
        {"-32769.5", 6, 0},
        {"65535", 6, 0},
        {"2147483647", 6, 0},
        {"1e400", 6, 0},
        {"-1e400", 6, 0},
        {"-0.4", 0, 0},
        {"3.2767e4", 0, 32767},
        {"abc", 13, 0},
    };
    for (const Row& row : rows) {
        INFO(std::string(row.text));
        // value starts at 0 and is assigned only when toInteger returns, so a failing row must
        // expect 0.
        std::int16_t value = 0;
        CHECK(errorOf([&] { value = toInteger(row.text, kC); }) == row.error);
        CHECK(int(value) == row.value);
    }
}

// numberValue must give the double nearest the exact decimal, however many digits it has. The sign
// bit is compared as well, so -0 and an underflowing negative must read as negative zero.
TEST_CASE("a value is the double nearest the text")
{
    // 2^53 + 1 lies halfway between two doubles: the digits far beyond a
    // double's precision decide.
    const std::string halfway = "9007199254740993.";
    struct Row
    {
        const char* name;
        std::string text;
        double value;
    };
    const Row rows[] = {
        {"a tenth", "0.1", 0.1},
        {"many digits", "123456789012345678901234567890", 1.2345678901234568e29},
        {"largest double", "1.7976931348623157e308", std::numeric_limits<double>::max()},
        {"just beyond the largest", "1.7976931348623159e308", kInf},
        {"smallest normal", "2.2250738585072014e-308", std::numeric_limits<double>::min()},
        {"smallest subnormal", "4.9406564584124654e-324", std::numeric_limits<double>::denorm_min()},
        {"rounds up to the smallest", "3e-324", std::numeric_limits<double>::denorm_min()},
        {"rounds down to zero", "2e-324", 0.0},
        {"negative zero", "-0", -0.0},
        {"negative tiny", "-1e-400", -0.0},
        {"halfway goes to even", halfway + "000", 9007199254740992.0},
        {"a far digit breaks the tie", halfway + std::string(900, '0') + "1", 9007199254740994.0},
        {"a far digit below the tie", "9007199254740992." + std::string(900, '9'), 9007199254740992.0},
        {"far fraction and exponent cancel", "0." + std::string(100000, '0') + "25e100001", 2.5},
        {"long whole part and exponent cancel", "4" + std::string(100000, '0') + "e-100000", 4.0},
    };
    for (const Row& row : rows) {
        INFO(std::string(row.name));
        const std::optional<double> value = numberValue(row.text, kC);
        REQUIRE(value.has_value());
        CHECK(*value == row.value);
        CHECK(std::signbit(*value) == std::signbit(row.value));
    }
}

// Every reading must finish within a second, even on texts of 100000 characters, with accepted and
// rejected endings.
TEST_CASE("long texts are read in linear time")
{
    // Controls, ASCII and Latin letters, as a random paste would bring.
    std::string junk;
    std::uint32_t seed = 4;
    for (int i = 0; i < 50000; ++i) {
        // A linear congruential step gives the same junk on every run. Each code from 1 to 0x24F
        // becomes one byte below 0x80, and otherwise two UTF-8 bytes: a lead byte 0xC0 plus the
        // high bits, then 0x80 plus the low six.
        seed = seed * 1664525u + 1013904223u;
        const std::uint32_t code = 1 + (seed >> 8) % 0x24F;
        if (code < 0x80) {
            junk += char(code);
        } else {
            junk += char(0xC0 | (code >> 6));
            junk += char(0x80 | (code & 0x3F));
        }
    }
    const std::string digits(100000, '9');
    const Reading readings[] = {
        {"100 000 digits", digits, true, kInf},
        {"100 000 zeros", std::string(100000, '0'), true, 0},
        {"minus and 100 000 digits", "-" + digits, true, -kInf},
        {"digits and a long fraction", "12." + digits, true, 13},
        {"long fraction then junk", "12." + digits + "x", false, 0},
        {"exponent of 100 000 digits", "1e" + digits, true, kInf},
        {"negative exponent of 100 000 digits", "1e-" + digits, true, 0},
        {"zero with an exponent of 100 000 digits", "0e" + digits, true, 0},
        {"33 334 groups", "1" + repeated(",000", 33333), true, kInf},
        {"33 334 groups, the last too long", "1" + repeated(",000", 33333) + "0", false, 0},
        {"100 000 blanks around", std::string(50000, ' ') + "7" + std::string(50000, ' '), true, 7},
        {"mixed junk", junk, false, 0},
        {"junk after digits", "123" + junk, false, 0},
        {"pasted lines", "123\n456\r\n789", false, 0},
        {"many pasted lines", repeated("42\n", 20000), false, 0},
    };
    for (const Reading& r : readings) {
        INFO(std::string(r.name));
        const auto start = std::chrono::steady_clock::now();
        checkReading(r.text, kC, r.numeric, r.rounded);
        const auto took = std::chrono::steady_clock::now() - start;
        CHECK(took < std::chrono::seconds(1));
    }
}
