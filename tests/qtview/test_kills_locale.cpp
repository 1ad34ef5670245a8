// The kills box reads numbers the way the player's desktop writes them. The
// window hands the form the system locale's symbols; this suite runs under
// a German locale taken from LC_ALL, as a desktop session sets it, and reads
// texts in several locales as Qt itself would. The grammar's own cases are
// tested on the form (tests/form).
#include <QApplication>
#include <QLocale>
#include <QTest>

#include <cmath>
#include <string>

#include "form/number_grammar.h"
#include "qtview/controls.h"
#include "qtview/qt_conversions.h"
#include "report_catcher.h"
#include "window_harness.h"

namespace form = pilotedit::form;
namespace qtview = pilotedit::qtview;

namespace {

const char* const kLocales[] = {"C", "en_US", "de_DE", "fr_FR", "sv_SE"};

// Why Qt's answer for a text is not the form's.
enum class QtQuirk {
    None,
    // Qt reads the words for infinity and "not a number"; a count is never
    // either.
    ReadsWords,
    // Qt calls a value beyond a double's range not a number, though it
    // returns the value (+/-infinity, or 0 for one too small); the form
    // takes that value and the kills limit copes with it.
    OutOfRange,
};

// A text in the locale's own spelling: {d} decimal, {g} group, {m} minus,
// {p} plus and {e} exponent are the locale's symbols.
QString spelled(QString pattern, const QLocale& locale)
{
    return pattern.replace(QLatin1String("{d}"), locale.decimalPoint())
        .replace(QLatin1String("{g}"), locale.groupSeparator())
        .replace(QLatin1String("{m}"), locale.negativeSign())
        .replace(QLatin1String("{p}"), locale.positiveSign())
        .replace(QLatin1String("{e}"), locale.exponential());
}

bool qtReads(const QLocale& locale, const QString& text)
{
    bool ok = false;
    locale.toDouble(text, &ok);
    return ok;
}

// Qt 6.4 cannot read its own exponent symbol where it is more than a letter
// (sv_SE: "×10^"), and there takes only a capital E, not a small one. The
// form reads all three; Qt's sound answer is the one for a capital E.
QString qtSpelling(QString text, const QLocale& locale, bool exponent)
{
    if (!exponent || qtReads(locale, QLatin1Char('1') + locale.exponential() + QLatin1Char('3')))
        return text;
    return text.replace(locale.exponential(), QStringLiteral("E"))
        .replace(QLatin1Char('e'), QLatin1Char('E'));
}

} // namespace

Q_DECLARE_METATYPE(QtQuirk)

class TestKillsLocale : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void typedInTheSystemLocale_data();
    void typedInTheSystemLocale();
    void readsNumbersAsQtDoes_data();
    void readsNumbersAsQtDoes();
};

void TestKillsLocale::initTestCase()
{
    QCOMPARE(QLocale::system().name(), QStringLiteral("de_DE"));
    bool otherMinus = false;
    for (const char* name : kLocales) {
        const QLocale locale(QString::fromLatin1(name));
        QCOMPARE(locale.name(), QString::fromLatin1(name));
        otherMinus = otherMinus || locale.negativeSign() != QLatin1String("-");
    }
    // One locale writes its minus as something other than ASCII's.
    QVERIFY(otherMinus);
}

void TestKillsLocale::typedInTheSystemLocale_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("written");

    // Both read otherwise in the C locale: as one, and as no number.
    QTest::newRow("group separator") << "1.000" << 1000;
    QTest::newRow("decimal comma") << "12,5" << 12;
}

void TestKillsLocale::typedInTheSystemLocale()
{
    QFETCH(QString, typed);
    QFETCH(int, written);

    ReportCatcher report;
    WindowHarness h;
    QVERIFY(!h.openFixture().isEmpty());
    QByteArray expected = h.imageBytes();
    expected[kFixtureMarkerOffset + 45] = char(written % 256);
    expected[kFixtureMarkerOffset + 46] = char(written / 256);
    QVERIFY(h.showActive());
    h.kills()->setFocus();
    h.kills()->selectAll();
    QTest::keyClicks(h.kills(), typed);

    QVERIFY2(!report.reported(), report.text.c_str());
    QCOMPARE(h.kills()->text(), typed);
    QCOMPARE(h.imageBytes(), expected);
}

void TestKillsLocale::readsNumbersAsQtDoes_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QtQuirk>("quirk");
    QTest::addColumn<bool>("exponent");

    struct Text
    {
        const char* name;
        QString pattern;
        QtQuirk quirk = QtQuirk::None;
        bool exponent = false;
    };
    const QString zeros(400, QLatin1Char('0'));
    const Text texts[] = {
        {"digits", "1234"},
        {"zero", "0"},
        {"leading zeros", "025000"},
        {"plus", "{p}7"},
        {"minus", "{m}3"},
        {"ASCII minus", "-3"},
        {"minus sign", QString::fromUtf8("\u22123")},
        {"minus zero", "{m}0"},
        {"two signs", "{p}{m}5"},
        {"blank after the sign", "{m} 5"},
        {"grouped", "1{g}000"},
        {"grouped twice", "1{g}000{g}000"},
        {"grouped with a fraction", "25{g}000{d}5"},
        {"group of two", "1{g}00"},
        {"group of four", "1{g}0000"},
        {"groups of two", "10{g}00{g}000"},
        {"leading group separator", "{g}100"},
        {"group in the fraction", "1{d}000{g}000"},
        {"blank between groups", "1 000"},
        {"comma between groups", "1,000"},
        {"point between groups", "1.000"},
        {"half down to even", "12{d}5"},
        {"half up to even", "13{d}5"},
        {"negative half", "{m}2{d}5"},
        {"leading decimal", "{d}5"},
        {"trailing decimal", "5{d}"},
        {"lone decimal", "{d}"},
        {"two decimals", "1{d}2{d}3"},
        {"decimal point", "12.5"},
        {"decimal comma", "12,5"},
        {"small e", "1e3", QtQuirk::None, true},
        {"capital E", "1E3", QtQuirk::None, true},
        {"the locale's exponent", "12{e}3", QtQuirk::None, true},
        {"negative exponent", "2{d}5E-1", QtQuirk::None, true},
        {"plus exponent", "1e+3", QtQuirk::None, true},
        {"exponent alone", "e5", QtQuirk::None, true},
        {"exponent without digits", "1e", QtQuirk::None, true},
        {"fraction in the exponent", "1e1{d}5", QtQuirk::None, true},
        {"blanks around", " \t42  "},
        {"line breaks around", "\n7\n"},
        {"no-break spaces around", QString::fromUtf8("\u00a07\u00a0")},
        {"letters", "abc"},
        {"trailing letter", "12a"},
        {"hex", "0x10"},
        {"Arabic-Indic digits", QString::fromUtf8("\u0661\u0662")},
        {"fullwidth digits", QString::fromUtf8("\uff11\uff12")},
        {"empty", ""},
        {"blanks only", "   "},
        {"lone minus", "{m}"},
        {"lone plus", "{p}"},
        {"inf", "inf", QtQuirk::ReadsWords},
        {"negative inf", "{m}inf", QtQuirk::ReadsWords},
        {"nan", "nan", QtQuirk::ReadsWords},
        {"NaN", "NaN", QtQuirk::ReadsWords},
        {"infinity", "infinity"},
        {"largest double", "1{d}7976931348623157e308", QtQuirk::None, true},
        {"huge", "1e400", QtQuirk::OutOfRange, true},
        {"huge negative", "{m}1e400", QtQuirk::OutOfRange, true},
        {"huge digits", QString(400, QLatin1Char('9')), QtQuirk::OutOfRange},
        {"subnormal", "4e-324", QtQuirk::None, true},
        {"tiny", "1e-400", QtQuirk::OutOfRange, true},
        {"below the smallest subnormal", "2e-324", QtQuirk::OutOfRange, true},
        {"tiny without exponent", "0{d}" + zeros + "1", QtQuirk::OutOfRange},
    };
    for (const char* name : kLocales) {
        const QLocale locale(QString::fromLatin1(name));
        for (const Text& text : texts) {
            QTest::addRow("%s: %s", name, text.name)
                << QString::fromLatin1(name) << spelled(text.pattern, locale) << text.quirk
                << text.exponent;
        }
    }
}

// The form's grammar fed with the symbols the window takes from a locale
// reads a text as Qt's own conversion does, wherever Qt's answer is sound.
void TestKillsLocale::readsNumbersAsQtDoes()
{
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QFETCH(QtQuirk, quirk);
    QFETCH(bool, exponent);

    const QLocale in(locale);
    const form::NumberSymbols symbols = qtview::numberSymbols(in);
    const std::string utf8 = text.toStdString();
    const bool numeric = form::isNumeric(utf8, symbols);
    if (quirk == QtQuirk::ReadsWords) {
        QVERIFY(!numeric);
        return;
    }
    bool qtNumeric = false;
    const double qtValue = in.toDouble(qtSpelling(text, in, exponent), &qtNumeric);
    QCOMPARE(numeric, qtNumeric || quirk == QtQuirk::OutOfRange);
    if (numeric)
        QCOMPARE(form::roundedNumber(utf8, symbols), std::nearbyint(qtValue));
}

int main(int argc, char** argv)
{
    // Before anything asks Qt for the system locale.
    qputenv("LC_ALL", "de_DE.UTF-8");
    QApplication app(argc, argv);
    TestKillsLocale test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_kills_locale.moc"
