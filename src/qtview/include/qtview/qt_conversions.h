#pragma once

#include <QColor>
#include <QLocale>
#include <QString>

#include <string>

#include "files/path.h"
#include "form/layout.h"
#include "form/number_grammar.h"

namespace pilotedit::qtview {

// The form keeps text as UTF-8 and file names as the system spells them.
inline QString qtText(const std::string& text)
{
    return QString::fromStdString(text);
}

// A colour of the layout table.
inline QColor qtColour(const form::Colour& colour)
{
    return {colour.red, colour.green, colour.blue};
}

// A name from Qt (a dialog, a drop, the command line) in the system's own
// bytes, and back for showing.
files::Path pathFrom(const QString& name);
QString qtPath(const files::Path& path);

// The kills box's number symbols from the player's locale (by default the
// system locale, which follows LC_ALL, LC_NUMERIC and LANG).
form::NumberSymbols numberSymbols(const QLocale& locale = QLocale::system());

} // namespace pilotedit::qtview
