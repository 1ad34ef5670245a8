/*
 * Reads the user's decimal, group, minus and plus symbols into the number grammar's symbols, each
 * overwriting the grammar's default only when the locale gives a non-empty one.
 */
#include "win32view/locale_symbols.h"

#include <windows.h>

#include "win32view/wide_text.h"

namespace pilotedit::win32view {
namespace {

void readSymbol(LCTYPE type, std::string& symbol)
{
    // Windows allows at most 4 characters (with the NUL) for these.
    wchar_t text[16] = {};
    const int length = GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, type, text, 16);
    // The returned length counts the NUL, so 1 (empty) or 0 (failure) leaves the default in place.
    if (length > 1)
        symbol = utf8FromWide(std::wstring_view(text, static_cast<std::size_t>(length - 1)));
}

} // namespace

form::NumberSymbols localeNumberSymbols()
{
    form::NumberSymbols symbols;
    readSymbol(LOCALE_SDECIMAL, symbols.decimal);
    readSymbol(LOCALE_STHOUSAND, symbols.group);
    readSymbol(LOCALE_SNEGATIVESIGN, symbols.minus);
    readSymbol(LOCALE_SPOSITIVESIGN, symbols.plus);
    return symbols;
}

} // namespace pilotedit::win32view
