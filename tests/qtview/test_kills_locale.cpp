// The kills box reads numbers the way the player's desktop writes them. The
// window hands the form the system locale's symbols; this suite runs under
// a German locale taken from LC_ALL, as a desktop session sets it, and reads
// texts spelled in several locales with the symbols the window takes from
// each. The grammar's own cases are tested on the form (tests/form).
#include <QApplication>
#include <QLocale>
#include <QTest>

#include <cmath>
#include <limits>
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

// What a text reads as: not a number (NaN), or its value rounded to the
// nearest integer, a half to the even neighbour.
const double kNotNumeric = std::numeric_limits<double>::quiet_NaN();
const double kInfinity = std::numeric_limits<double>::infinity();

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

} // namespace

class TestKillsLocale : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void typedInTheSystemLocale_data();
    void typedInTheSystemLocale();
    void readsTheLocalesSpelling_data();
    void readsTheLocalesSpelling();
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

void TestKillsLocale::readsTheLocalesSpelling_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("rounded");

    struct Text
    {
        const char* name;
        QString pattern;
        double rounded;
    };
    const QString zeros(400, QLatin1Char('0'));
    // Read alike in every locale, spelled with its symbols.
    const Text texts[] = {
        {"digits", "1234", 1234},
        {"zero", "0", 0},
        {"leading zeros", "025000", 25000},
        {"plus", "{p}7", 7},
        {"minus", "{m}3", -3},
        {"ASCII minus", "-3", -3},
        {"minus sign", QString::fromUtf8("\u22123"), -3},
        {"minus zero", "{m}0", 0},
        {"two signs", "{p}{m}5", kNotNumeric},
        {"blank after the sign", "{m} 5", kNotNumeric},
        {"grouped", "1{g}000", 1000},
        {"grouped twice", "1{g}000{g}000", 1000000},
        {"grouped with a fraction", "25{g}000{d}5", 25000},
        {"group of two", "1{g}00", kNotNumeric},
        {"group of four", "1{g}0000", kNotNumeric},
        {"groups of two", "10{g}00{g}000", kNotNumeric},
        {"group in the fraction", "1{d}000{g}000", kNotNumeric},
        {"half down to even", "12{d}5", 12},
        {"half up to even", "13{d}5", 14},
        {"negative half", "{m}2{d}5", -2},
        {"leading decimal", "{d}5", 0},
        {"trailing decimal", "5{d}", 5},
        {"lone decimal", "{d}", kNotNumeric},
        {"two decimals", "1{d}2{d}3", kNotNumeric},
        {"small e", "1e3", 1000},
        {"capital E", "1E3", 1000},
        {"the locale's exponent", "12{e}3", 12000},
        {"negative exponent", "2{d}5E-1", 0},
        {"plus exponent", "1e+3", 1000},
        {"exponent alone", "e5", kNotNumeric},
        {"exponent without digits", "1e", kNotNumeric},
        {"fraction in the exponent", "1e1{d}5", kNotNumeric},
        {"blanks around", " \t42  ", 42},
        {"line breaks around", "\n7\n", 7},
        {"no-break spaces around", QString::fromUtf8("\u00a07\u00a0"), 7},
        {"letters", "abc", kNotNumeric},
        {"trailing letter", "12a", kNotNumeric},
        {"hex", "0x10", kNotNumeric},
        {"Arabic-Indic digits", QString::fromUtf8("\u0661\u0662"), kNotNumeric},
        {"fullwidth digits", QString::fromUtf8("\uff11\uff12"), kNotNumeric},
        {"empty", "", kNotNumeric},
        {"blanks only", "   ", kNotNumeric},
        {"lone minus", "{m}", kNotNumeric},
        {"lone plus", "{p}", kNotNumeric},
        // A count is never infinite nor "not a number".
        {"inf", "inf", kNotNumeric},
        {"negative inf", "{m}inf", kNotNumeric},
        {"nan", "nan", kNotNumeric},
        {"NaN", "NaN", kNotNumeric},
        {"infinity", "infinity", kNotNumeric},
        {"largest double", "1{d}7976931348623157e308", 1.7976931348623157e308},
        // Beyond a double's range: the value is kept, and the kills limit
        // copes with it.
        {"huge", "1e400", kInfinity},
        {"huge negative", "{m}1e400", -kInfinity},
        {"huge digits", QString(400, QLatin1Char('9')), kInfinity},
        {"subnormal", "4e-324", 0},
        {"tiny", "1e-400", 0},
        {"below the smallest subnormal", "2e-324", 0},
        {"tiny without exponent", "0{d}" + zeros + "1", 0},
    };
    for (const char* name : kLocales) {
        const QLocale locale(QString::fromLatin1(name));
        for (const Text& text : texts) {
            QTest::addRow("%s: %s", name, text.name)
                << QString::fromLatin1(name) << spelled(text.pattern, locale) << text.rounded;
        }
    }

    // Read as the locale's symbols say: a point, a comma or a blank is its
    // decimal separator, its group separator, or no number; a group
    // separator that is a no-break space is a blank at the ends.
    struct Local
    {
        const char* locale;
        const char* pattern;
        double rounded;
    };
    const Local locals[] = {
        {"C", "12.5", 12},
        {"C", "12,5", kNotNumeric},
        {"C", "1,000", 1000},
        {"C", "1.000", 1},
        {"C", "1 000", kNotNumeric},
        {"C", "{g}100", kNotNumeric},
        {"en_US", "12.5", 12},
        {"en_US", "1,000", 1000},
        {"en_US", "1.000", 1},
        {"de_DE", "12.5", kNotNumeric},
        {"de_DE", "12,5", 12},
        {"de_DE", "1,000", 1},
        {"de_DE", "1.000", 1000},
        {"de_DE", "1 000", kNotNumeric},
        {"de_DE", "{g}100", kNotNumeric},
        {"fr_FR", "12.5", kNotNumeric},
        {"fr_FR", "12,5", 12},
        {"fr_FR", "1.000", kNotNumeric},
        {"fr_FR", "1 000", 1000},
        {"fr_FR", "{g}100", 100},
        {"sv_SE", "12,5", 12},
        {"sv_SE", "1.000", kNotNumeric},
        {"sv_SE", "1 000", 1000},
        {"sv_SE", "{g}100", 100},
    };
    for (const Local& local : locals) {
        const QLocale locale(QString::fromLatin1(local.locale));
        QTest::addRow("%s: %s", local.locale, local.pattern)
            << QString::fromLatin1(local.locale) << spelled(QString::fromUtf8(local.pattern), locale)
            << local.rounded;
    }
}

// The form's grammar fed with the symbols the window takes from a locale.
void TestKillsLocale::readsTheLocalesSpelling()
{
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QFETCH(double, rounded);

    const form::NumberSymbols symbols = qtview::numberSymbols(QLocale(locale));
    const std::string utf8 = text.toStdString();
    QCOMPARE(form::isNumeric(utf8, symbols), !std::isnan(rounded));
    if (!std::isnan(rounded))
        QCOMPARE(form::roundedNumber(utf8, symbols), rounded);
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
