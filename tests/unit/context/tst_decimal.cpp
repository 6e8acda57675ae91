/*
 * Checks a decimal number type that keeps amounts exact: reading text, arithmetic, comparison,
 * rounding, and conversion to text and to double. The table tests hold numbers as text and build
 * the values through Decimal::parse or tryParse, so parsing has to work before the other results
 * mean anything. Results are mostly compared as text, which also shows that superfluous zeros and
 * the sign of zero are gone.
 */
#include "Decimal.h"
#include "TestMain.h"

#include <cmath>
#include <limits>

// Lets a rounding mode be stored in a test column and fetched again. The macro has to stand
// outside any namespace and before the first use of the type.
Q_DECLARE_METATYPE(Decimal::Rounding)

namespace {
// Throws on text that is not a decimal, so a typo in a test stops it instead of giving a wrong
// number.
Decimal d(const char* text)
{
    return Decimal::parse(text);
}
} // namespace

// Readable values in failure messages.
char* toString(const Decimal& value)
{
    // Qt Test frees this text with delete[], so it must be a copy made by qstrdup; the string it
    // is taken from is gone when the function returns.
    return qstrdup(value.toStdString().c_str());
}

class TestDecimal : public QObject {
    Q_OBJECT

private slots:
    void parsesDecimalText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shortest");
        QTest::addColumn<int>("scale");
        // The scale is the number of digits after the point once trailing zeros are dropped: 12.50
        // becomes 12.5 with scale 1.
        const auto row = [](const char* name, const QString& text, const QString& shortest, int scale) {
            QTest::newRow(name) << text << shortest << scale;
        };
        row("zero", "0", "0", 0);
        row("negative zero", "-0.00", "0", 0);
        row("plus sign", "+12", "12", 0);
        row("trailing zeros dropped", "12.50", "12.5", 1);
        row("leading zeros dropped", "0012.500", "12.5", 1);
        row("whole hundred", "100", "100", 0);
        row("small negative", "-0.05", "-0.05", 2);
        row("exponent with plus", "1e+20", "100000000000000000000", 0);
        // One fraction digit plus three places from the exponent give 0.0015, with scale 4.
        row("capital exponent, negative", "1.5E-3", "0.0015", 4);
        row("exponent cancels fraction", "125e-2", "1.25", 2);
        row("exponent makes whole", "1.25e2", "125", 0);
        row("negative with exponent", "-1E-2", "-0.01", 2);
        row("no integer digits", ".5", "0.5", 1);
        row("no fraction digits", "5.", "5", 0);
        // Zero stays zero at any exponent, so the size limit must not refuse it and the exponent
        // must not be expanded into digits.
        row("zero with huge exponent", "0e999999999999", "0", 0);
        row("beyond 64 bits", "-123456789012345678901234567890.123456789",
            "-123456789012345678901234567890.123456789", 9);
        // 9e999 has 1000 integer digits. One more, as in 1e1000, is refused in
        // rejectsOtherText_data.
        row("largest accepted size", "9e999", QString("9") + QString(999, '0'), 0);
        // The smallest accepted size has 1000 digits after the point; 1e-1001 would need 1001 and
        // is refused.
        row("smallest accepted size", "1e-1000", "0." + QString(999, '0') + "1", 1000);
    }
    void parsesDecimalText()
    {
        QFETCH(QString, text);
        QFETCH(QString, shortest);
        QFETCH(int, scale);
        const auto value = Decimal::tryParse(text);
        QVERIFY(value.has_value());
        QCOMPARE(value->toString(), shortest);
        QCOMPARE(value->scale(), scale);
        QCOMPARE(*value, Decimal::parse(shortest)); // the shortest text reads back as the same value
    }

    void rejectsOtherText_data()
    {
        QTest::addColumn<QString>("text");
        // The text doubles as the row name, except for the empty one, which gets a name of its
        // own. Blanks, grouping signs and a decimal comma are refused, so callers must clean such
        // text first.
        for (const char* text :
            {"", " ", "-", "+", ".", "-.", "e5", "1e", "1e+", "1e5.5", "1.2.3", "--1", "+-1", " 12", "12 ",
                "1,5", "1 000", "0x10", "NaN", "Infinity", "12abc", "1e1000", "1e-1001", "1_000"})
            QTest::newRow(text[0] ? text : "empty") << QString::fromLatin1(text);
        // These characters are digits in Unicode, but only the ASCII digits are accepted.
        QTest::newRow("full-width digits") << QStringLiteral("１２");
        // The size limit also applies to digits written out in full, not just to those an exponent
        // would add.
        QTest::newRow("too many integer digits") << QString(1001, '7');
    }
    void rejectsOtherText()
    {
        QFETCH(QString, text);
        QVERIFY(!Decimal::tryParse(text).has_value());
        // tryParse reports bad text with an empty optional and parse with an exception; both must
        // refuse the same texts.
        QVERIFY_THROWS_EXCEPTION(DecimalParseError, Decimal::parse(text));
    }

    void fromIntegers()
    {
        QCOMPARE(Decimal().toString(), "0");
        QCOMPARE(Decimal(-5).toString(), "-5");
        // The smallest qint64 has no positive counterpart in its own type, so its size cannot be
        // found by simply negating it.
        QCOMPARE(Decimal(std::numeric_limits<qint64>::min()).toString(), "-9223372036854775808");
        // An unsigned value must not pass through a signed type, where this one would become -1.
        QCOMPARE(Decimal(std::numeric_limits<quint64>::max()).toString(), "18446744073709551615");
        QCOMPARE(Decimal(1500), d("1.5e3"));
    }

    void arithmetic_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QChar>("op");
        QTest::addColumn<QString>("b");
        QTest::addColumn<QString>("result");
        const auto row = [](const char* name, const char* a, char op, const char* b, const char* result) {
            QTest::newRow(name) << QString(a) << QChar(op) << QString(b) << QString(result);
        };
        row("no binary fraction error", "0.1", '+', "0.2", "0.3");
        row("sum to zero", "-0.05", '+', "0.05", "0");
        // The two scales have to be aligned before adding, and the sum needs 23 digits, more than
        // a double or a 64-bit integer can hold.
        row("mixed scales", "1e20", '+', "0.01", "100000000000000000000.01");
        row("carry past 64 bits", "99999999999999999999", '+', "1", "100000000000000000000");
        row("difference drops zeros", "1.10", '-', "0.1", "1");
        row("negative difference", "12", '-', "12.5", "-0.5");
        row("product of fractions", "0.1", '*', "0.1", "0.01");
        // The raw product is 100.500, and its trailing zeros are dropped as they are after
        // parsing.
        row("product drops zeros", "1.005", '*', "100", "100.5");
        row("negative product", "-3", '*', "0.5", "-1.5");
        row("product by zero", "-3.75", '*', "0", "0");
        row("big product", "123456789123456789.5", '*', "2", "246913578246913579");
    }
    void arithmetic()
    {
        QFETCH(QString, a);
        QFETCH(QChar, op);
        QFETCH(QString, b);
        QFETCH(QString, result);
        const Decimal x = Decimal::parse(a);
        const Decimal y = Decimal::parse(b);
        // A copy is changed by the compound operator while x stays as it was for the plain one, so
        // both forms start from the same value.
        Decimal compound = x;
        Decimal value;
        if (op == '+') {
            value = x + y;
            compound += y;
        } else if (op == '-') {
            value = x - y;
            compound -= y;
        } else {
            value = x * y;
            compound *= y;
        }
        QCOMPARE(value.toString(), result);
        // Equality is checked as well as the text: a computed value must equal the same number
        // read from text.
        QCOMPARE(value, Decimal::parse(result));
        QCOMPARE(compound, value);
    }

    void negation()
    {
        QCOMPARE((-d("1.5")).toString(), "-1.5");
        QCOMPARE((-d("-0.05")).toString(), "0.05");
        // Negating zero must not produce a minus sign.
        QCOMPARE((-Decimal()).toString(), "0");
        QCOMPARE(-Decimal(), Decimal());
    }

    void comparison_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("order");
        const auto row = [](const char* name, const char* a, const char* b, int order) {
            QTest::newRow(name) << QString(a) << QString(b) << order;
        };
        row("same value, other text", "1.50", "1.5", 0);
        row("zero and negative zero", "0", "-0", 0);
        // Aligned to two decimals this compares 10 with 9. Comparing the bare digits 1 and 9 would
        // give the wrong order.
        row("longer fraction is smaller", "0.1", "0.09", 1);
        row("negatives", "-1", "-0.5", -1);
        row("tiny negative below zero", "-0.001", "0", -1);
        // The two differ by 0.01, which is lost if they are compared as doubles.
        row("beyond 64 bits", "1e20", "99999999999999999999.99", 1);
        row("integer and fraction", "12", "12.004", -1);
    }
    void comparison()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, order);
        const Decimal x = Decimal::parse(a);
        const Decimal y = Decimal::parse(b);
        QCOMPARE((x <=> y) < 0, order < 0);
        QCOMPARE((x <=> y) > 0, order > 0);
        QCOMPARE(x == y, order == 0);
        // Swapping the operands must reverse the order.
        QCOMPARE((y <=> x) < 0, order > 0);
    }

    void rounding_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<Decimal::Rounding>("mode");
        QTest::addColumn<QString>("result");
        using R = Decimal::Rounding;
        // Cutting amounts to two decimals for display.
        const auto row = [](const char* name, const char* value, int decimals, Decimal::Rounding mode,
                             const char* result) {
            QTest::newRow(name) << QString(value) << decimals << mode << QString(result);
        };
        row("cut positive", "1.239", 2, R::TowardZero, "1.23");
        row("cut negative", "-1.239", 2, R::TowardZero, "-1.23");
        // Rounding never pads: a value that has fewer decimals than asked for stays as it is.
        // Padding is left to toFixed.
        row("cut leaves short amounts", "1.2", 2, R::TowardZero, "1.2");
        row("cut to whole", "-0.99", 0, R::TowardZero, "0");
        // The rule "Down": toward minus infinity.
        row("down positive", "1234.99", 0, R::Floor, "1234");
        row("down negative", "-12.3", 0, R::Floor, "-13");
        row("down whole negative", "-12", 0, R::Floor, "-12");
        // Any part below zero moves Floor to the next lower whole number, so -0.001 gives -1,
        // where cutting it would give 0.
        row("down small negative", "-0.001", 0, R::Floor, "-1");
        row("down small positive", "0.001", 0, R::Floor, "0");
        // The rule "Up": toward plus infinity.
        row("up positive", "1234.01", 0, R::Ceiling, "1235");
        row("up whole", "1234.00", 0, R::Ceiling, "1234");
        row("up negative", "-12.3", 0, R::Ceiling, "-12");
        // The result is a plain 0, with no minus sign left over from -0.5.
        row("up to zero", "-0.5", 0, R::Ceiling, "0");
        row("up beyond 64 bits", "99999999999999999999.5", 0, R::Ceiling, "100000000000000000000");
        // Half away from zero, for choosing how many decimals to show.
        row("half up", "0.125", 2, R::HalfAwayFromZero, "0.13");
        row("half up negative", "-0.125", 2, R::HalfAwayFromZero, "-0.13");
        row("below half", "0.124", 2, R::HalfAwayFromZero, "0.12");
        row("half to whole", "2.5", 0, R::HalfAwayFromZero, "3");
        // Halves move away from zero on both sides, so -2.5 gives -3 and not -2.
        row("negative half to whole", "-2.5", 0, R::HalfAwayFromZero, "-3");
        row("to a whole amount", "12.004", 2, R::HalfAwayFromZero, "12");
    }
    void rounding()
    {
        QFETCH(QString, value);
        QFETCH(int, decimals);
        QFETCH(Decimal::Rounding, mode);
        QFETCH(QString, result);
        QCOMPARE(Decimal::parse(value).rounded(decimals, mode).toString(), result);
    }

    void fixedText_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("text");
        const auto row = [](const char* name, const char* value, int decimals, const char* text) {
            QTest::newRow(name) << QString(value) << decimals << QString(text);
        };
        row("pads a fraction", "12.5", 2, "12.50");
        row("pads a whole amount", "12", 2, "12.00");
        row("rounds down", "12.004", 2, "12.00");
        row("rounds half away", "12.005", 2, "12.01");
        // The value rounds to zero, so the sign must go too and the text is not "-0.00".
        row("no negative zero", "-0.001", 2, "0.00");
        row("negative", "-1234567.891", 2, "-1234567.89");
        // With no decimals the point is left out, and 0.5 rounds away from zero to 1.
        row("no point for none", "0.5", 0, "1");
    }
    void fixedText()
    {
        QFETCH(QString, value);
        QFETCH(int, decimals);
        QFETCH(QString, text);
        QCOMPARE(Decimal::parse(value).toFixed(decimals), text);
    }

    void toDouble()
    {
        QCOMPARE(d("12.5").toDouble(), 12.5);
        QCOMPARE(d("0.1").toDouble(), 0.1);
        QCOMPARE(d("-1e20").toDouble(), -1e20);
        // 1e400 is a valid Decimal but lies beyond the largest double, about 1.8e308, so it
        // becomes infinity with the sign kept.
        QVERIFY(std::isinf(d("1e400").toDouble()) && d("1e400").toDouble() > 0);
        QVERIFY(std::isinf(d("-1e400").toDouble()) && d("-1e400").toDouble() < 0);
        // A value too small for any double becomes zero.
        QCOMPARE(d("1e-400").toDouble(), 0.0);
    }
};

GS_TEST_MAIN(TestDecimal)
#include "tst_decimal.moc"
