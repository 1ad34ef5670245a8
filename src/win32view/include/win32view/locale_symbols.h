#pragma once

#include "form/number_grammar.h"

namespace pilotedit::win32view {

// The user's number symbols (Region settings), for the kills box. A symbol
// the locale leaves empty (many leave the plus sign empty) keeps the
// grammar's default.
form::NumberSymbols localeNumberSymbols();

} // namespace pilotedit::win32view
