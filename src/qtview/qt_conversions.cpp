/*
 * Converts between Qt text and the form's types: file names pass through QFile's system encoding
 * each way, and the locale's number symbols become UTF-8 strings for the kills box.
 */
#include "qtview/qt_conversions.h"

#include <QFile>

namespace pilotedit::qtview {

files::Path pathFrom(const QString& name)
{
    // The encoded bytes go into the path unchanged; qtPath reverses this with the matching
    // decodeName.
    return files::Path(QFile::encodeName(name).toStdString());
}

QString qtPath(const files::Path& path)
{
    return QFile::decodeName(QByteArray::fromStdString(path.native()));
}

form::NumberSymbols numberSymbols(const QLocale& locale)
{
    form::NumberSymbols symbols;
    symbols.decimal = locale.decimalPoint().toStdString();
    symbols.group = locale.groupSeparator().toStdString();
    symbols.minus = locale.negativeSign().toStdString();
    symbols.plus = locale.positiveSign().toStdString();
    symbols.exponent = locale.exponential().toStdString();
    return symbols;
}

} // namespace pilotedit::qtview
