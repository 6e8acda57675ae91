/*
 * Pins down how money and point amounts are rounded and turned into text, as tables of inputs and
 * exact expected results. Qt Test runs each slot once per row of the matching _data function, and
 * a row's columns are fetched by name. The first four tables go through Decimal::parse, so their
 * inputs are exact decimals. The last two feed doubles, where binary error, NaN and a negative
 * zero have to be dealt with. Cutting, rounding to nearest and rounding by rule live side by side
 * here, so check which one a function uses before changing a row.
 */
#include "Decimal.h"
#include "MoneyText.h"
#include "TestMain.h"
#include "ToolsMapper.h"
#include "ToolsMapperDecimal.h"

#include <QTest>

#include <limits>

namespace {
// Test texts write the no-break space of the formatters as "_".
QString nbsp(QString text)
{
    // QString::replace changes the by-value copy in place, so the caller's text stays as it was.
    // "1_234.50" becomes "1", U+00A0, "234.50"; a text without "_" comes back unchanged.
    return text.replace(QLatin1Char('_'), QChar(0x00A0));
}
} // namespace

// Test tables store their cells through Qt's meta-type system, so the type is declared to it at
// global scope, before addColumn<RoundingRule> and QFETCH use it.
Q_DECLARE_METATYPE(RoundingRule)

class TestMoneyFormat : public QObject {
    Q_OBJECT

private slots:
    void roundDoubleCutsTowardZero_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");
        // Rounding to nearest would give 1.24 here.
        QTest::newRow("cut, not rounded") << "1.239"
                                          << "1.23";
        // Tells cutting from flooring: a floor would move -1.239 down to -1.24.
        QTest::newRow("negative cut toward zero") << "-1.239"
                                                  << "-1.23";
        QTest::newRow("two decimals pass") << "12.35"
                                           << "12.35";
        QTest::newRow("below a cent") << "0.009"
                                      << "0";
        // The result has to equal plain zero; a floor would give -0.01.
        QTest::newRow("negative below a cent") << "-0.009"
                                               << "0";
    }
    void roundDoubleCutsTowardZero()
    {
        QFETCH(QString, value);
        QFETCH(QString, expected);
        QCOMPARE(ToolsMapperDecimal::roundDouble(Decimal::parse(value)), Decimal::parse(expected));
    }

    // The three texts of one amount: two decimals, grouped, grouped without a zero fraction.
    void decimalTexts_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("twoAfterDot");
        QTest::addColumn<QString>("grouped");
        QTest::addColumn<QString>("optionalDot");
        QTest::newRow("zero") << "0"
                              << "0.00"
                              << "0.00"
                              << "0";
        // The short form drops the fraction only when both digits are zero, so 0.5 becomes "0.50",
        // neither "0.5" nor "0".
        QTest::newRow("one fraction digit") << "0.5"
                                            << "0.50"
                                            << "0.50"
                                            << "0.50";
        QTest::newRow("small fraction") << "0.05"
                                        << "0.05"
                                        << "0.05"
                                        << "0.05";
        QTest::newRow("three digits") << "999"
                                      << "999.00"
                                      << "999.00"
                                      << "999";
        QTest::newRow("thousand") << "1000"
                                  << "1000.00"
                                  << "1_000.00"
                                  << "1_000";
        QTest::newRow("half a unit over a thousand") << "1234.5"
                                                     << "1234.50"
                                                     << "1_234.50"
                                                     << "1_234.50";
        QTest::newRow("millions") << "1234567"
                                  << "1234567.00"
                                  << "1_234_567.00"
                                  << "1_234_567";
        // The third decimal is cut before the fraction is judged: 1500.999 becomes 1500.99 and
        // keeps its cents, where rounding would give 1501.00 and a short text of "1_501".
        QTest::newRow("cut before grouping") << "1500.999"
                                             << "1500.99"
                                             << "1_500.99"
                                             << "1_500.99";
        // The minus sign must not count as a digit: grouping "-123" as four characters would put a
        // separator right after the sign.
        QTest::newRow("negative three digits") << "-123"
                                               << "-123.00"
                                               << "-123.00"
                                               << "-123";
        QTest::newRow("negative grouped") << "-123456.7"
                                          << "-123456.70"
                                          << "-123_456.70"
                                          << "-123_456.70";
        QTest::newRow("negative four digits") << "-1234"
                                              << "-1234.00"
                                              << "-1_234.00"
                                              << "-1_234";
        // The number of decimals in the parsed text must not reach the output: 12.500 still shows
        // two.
        QTest::newRow("trailing zeros of the wire text") << "12.500"
                                                         << "12.50"
                                                         << "12.50"
                                                         << "12.50";
    }
    void decimalTexts()
    {
        QFETCH(QString, value);
        const Decimal amount = Decimal::parse(value);
        QFETCH(QString, grouped);
        QFETCH(QString, optionalDot);
        // QTEST compares with the named column directly, so twoAfterDot needs no QFETCH. That text
        // has no group separator and therefore skips nbsp().
        QTEST(ToolsMapperDecimal::twoAfterDot(amount), "twoAfterDot");
        QCOMPARE(ToolsMapperDecimal::roundPrice_twoAfterDot(amount), nbsp(grouped));
        QCOMPARE(ToolsMapperDecimal::roundPrice_optionalDot(amount), nbsp(optionalDot));
    }

    // The answer is 0 or 2 in these rows, not 1: 12.5 needs "12.50". The amount is rounded to
    // cents first, unlike the cutting in roundDouble, so 12.004 becomes 12.00 and needs none,
    // while 12.005 becomes 12.01 and needs two.
    void decimalPlaces_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("places");
        QTest::newRow("whole") << "12" << 0;
        QTest::newRow("half") << "12.5" << 2;
        QTest::newRow("cents") << "12.05" << 2;
        QTest::newRow("rounds to whole") << "12.004" << 0;
        QTest::newRow("half a cent rounds up") << "12.005" << 2;
        // Half a cent goes away from zero on the negative side too: -12.005 counts as -12.01.
        // Rounding it up to -12.00 would give 0 places.
        QTest::newRow("negative half a cent") << "-12.005" << 2;
        QTest::newRow("zero") << "0" << 0;
    }
    void decimalPlaces()
    {
        QFETCH(QString, value);
        QTEST(ToolsMapperDecimal::decimalPlaces(Decimal::parse(value)), "places");
    }

    // Down means toward minus infinity and up toward plus infinity, not toward or away from zero.
    // So -12.3 gives -13 by down and -12 by up, and whole amounts stay put under both rules.
    void roundByRule_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<RoundingRule>("rule");
        QTest::addColumn<QString>("expected");
        QTest::newRow("down positive") << "1234.99" << RoundingRule::down << "1234";
        QTest::newRow("down negative") << "-12.3" << RoundingRule::down << "-13";
        QTest::newRow("down negative whole") << "-12" << RoundingRule::down << "-12";
        QTest::newRow("down half") << "0.5" << RoundingRule::down << "0";
        QTest::newRow("up positive") << "1234.01" << RoundingRule::up << "1235";
        QTest::newRow("up whole stays") << "1234.00" << RoundingRule::up << "1234";
        QTest::newRow("up negative") << "-12.3" << RoundingRule::up << "-12";
        QTest::newRow("up half") << "-0.5" << RoundingRule::up << "0";
        QTest::newRow("none keeps cents") << "1234.56" << RoundingRule::none << "1234.56";
    }
    void roundByRule()
    {
        QFETCH(QString, value);
        QFETCH(RoundingRule, rule);
        QFETCH(QString, expected);
        QCOMPARE(ToolsMapperDecimal::roundByRule(Decimal::parse(value), rule), Decimal::parse(expected));
    }

    // Points arrive as doubles, but the texts follow the same cut and grouping as the Decimal
    // amounts above.
    void pointTexts_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("twoAfterDot");
        QTest::addColumn<QString>("optionalDot");
        QTest::newRow("whole") << 150.0 << "150.00"
                               << "150";
        QTest::newRow("half over a thousand") << 1500.5 << "1500.50"
                                              << "1_500.50";
        QTest::newRow("cut, not rounded") << 12.349 << "12.34"
                                          << "12.34";
        // Each of these is a little under its decimal as a binary double (0.57 is 0.56999...): the
        // points keep the decimal the till sent, not a cent less.
        QTest::newRow("0.57") << 0.57 << "0.57"
                              << "0.57";
        QTest::newRow("1.13") << 1.13 << "1.13"
                              << "1.13";
        QTest::newRow("0.47") << 0.47 << "0.47"
                              << "0.47";
        QTest::newRow("1009.03") << 1009.03 << "1009.03"
                                 << "1_009.03";
        // NaN has no digits to show and is displayed as a zero amount instead of "nan".
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << "0.00"
                                      << "0";
        QTest::newRow("zero") << 0.0 << "0.00"
                              << "0";
        // Cutting -0.001 leaves zero, and the sign has to go with it, or the text would read
        // "-0.00".
        QTest::newRow("small negative shows no sign") << -0.001 << "0.00"
                                                      << "0";
        QTest::newRow("negative") << -2500.25 << "-2500.25"
                                  << "-2_500.25";
        // Qt's default number format has six significant digits and would turn this value into
        // "1.23457e+11".
        QTest::newRow("large stays in fixed notation") << 123456789012.0 << "123456789012.00"
                                                       << "123_456_789_012";
    }
    void pointTexts()
    {
        QFETCH(double, value);
        QFETCH(QString, twoAfterDot);
        QFETCH(QString, optionalDot);
        QCOMPARE(ToolsMapper::twoAfterDot(value), twoAfterDot);
        QCOMPARE(ToolsMapper::roundPrice_optionalDot(value), nbsp(optionalDot));
        // The expected text is built from the two-decimals column by groupIntegerPart, so this
        // line requires both functions to group alike. The separator itself is pinned by the
        // literal texts of the optionalDot column one line above.
        QCOMPARE(ToolsMapper::roundPrice_twoAfterDot(value), moneytext::groupIntegerPart(twoAfterDot));
    }

    // The animated counters: the order total groups with ".", the discount and points with a space.
    void counterText_data()
    {
        // Only the integer part is grouped, and the decimal point stays "." whatever the
        // separator. With "." as separator, 1234.5 at precision 2 reads "1.234.50", where the last
        // dot is the decimal point.
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("precision");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QString>("expected");
        QTest::newRow("total, rule down") << 1234.0 << 0 << "."
                                          << "1.234";
        QTest::newRow("total, rule none") << 1234.5 << 2 << "."
                                          << "1.234.50";
        QTest::newRow("millions") << 1234567.0 << 0 << "."
                                  << "1.234.567";
        QTest::newRow("discount") << 150.0 << 0 << " "
                                  << "150";
        QTest::newRow("discount in thousands") << 15000.0 << 0 << " "
                                               << "15 000";
        // Counters round to nearest instead of cutting: 1233.6 becomes 1234 and is then grouped. A
        // cut would show "1.233".
        QTest::newRow("mid-animation value rounds") << 1233.6 << 0 << "."
                                                    << "1.234";
        QTest::newRow("negative") << -1234.0 << 0 << "."
                                  << "-1.234";
        // -0.2 rounds to a negative zero at precision 0; its sign must not show as "-0".
        QTest::newRow("almost zero from below") << -0.2 << 0 << "."
                                                << "0";
    }
    void counterText()
    {
        QFETCH(double, value);
        QFETCH(int, precision);
        QFETCH(QString, separator);
        // The separator comes from the row as it is, so the expected text is compared without
        // nbsp().
        QTEST(moneytext::counterText(value, precision, separator), "expected");
    }
};

GS_TEST_MAIN(TestMoneyFormat)
#include "tst_money_format.moc"
