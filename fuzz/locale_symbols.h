#pragma once

#include <array>

#include "form/number_grammar.h"

namespace fuzz {

// The number symbols of locales that differ in every way the grammar
// cares about: the separators swapped (de_DE), a no-break or narrow
// no-break space as the group (fr_FR, sv_SE), U+2212 as the minus (sv_SE,
// fi_FI), Arabic separators and a minus with a mark (ar_EG), an
// apostrophe (de_CH), a multi-character exponent (sv_SE's "×10^").
inline const std::array<pilotedit::form::NumberSymbols, 8>& localeSymbols()
{
    static const std::array<pilotedit::form::NumberSymbols, 8> symbols = {{
        {".", ",", "-", "+", "e"},
        {",", ".", "-", "+", "E"},
        {",", "\xe2\x80\xaf", "-", "+", "E"},
        {",", "\xc2\xa0", "\xe2\x88\x92", "+", "\xc3\x97" "10^"},
        {",", "\xc2\xa0", "\xe2\x88\x92", "+", "e"},
        {"\xd9\xab", "\xd9\xac", "\xd8\x9c-", "\xd8\x9c+", "\xd8\xa3\xd8\xb3"},
        {".", "\xe2\x80\x99", "-", "+", "E"},
        {".", ",", "-", "+", "e"},
    }};
    return symbols;
}

} // namespace fuzz
