/*
 * Works on decimal text with "." as the point, so digits are kept as given; only counterText
 * starts from a double and rounds. groupIntegerPart groups with a no-break space, so the first "."
 * in its result is still the decimal point, which dropZeroFraction relies on.
 */
#include "MoneyText.h"

#include <cmath>

namespace moneytext {

QString groupThousands(const QString& integerPart, const QString& separator)
{
    const bool negative = integerPart.startsWith(QLatin1Char('-'));
    QString result;
    result.reserve(integerPart.size() + integerPart.size() / 3 * separator.size());
    int fromRight = 0;
    for (qsizetype i = integerPart.size() - 1; i >= (negative ? 1 : 0); --i) {
        ++fromRight;
        // The count starts at 1 on the last digit: in 1234567 a separator goes in just before the
        // 4th and 7th digits from the right are prepended, giving 1 234 567, while 123 gets none.
        if (fromRight > 1 && fromRight % 3 == 1)
            result.prepend(separator);
        result.prepend(integerPart[i]);
    }
    return negative ? QLatin1Char('-') + result : result;
}

QString padTwoDecimals(const QString& plain)
{
    const qsizetype point = plain.indexOf(QLatin1Char('.'));
    if (point < 0)
        return plain + QStringLiteral(".00");
    if (plain.size() - point - 1 == 1)
        return plain + QLatin1Char('0');
    return plain;
}

QString groupIntegerPart(const QString& twoDecimals)
{
    const qsizetype point = twoDecimals.indexOf(QLatin1Char('.'));
    if (point < 0)
        return groupThousands(twoDecimals, noBreakSpace);
    return groupThousands(twoDecimals.left(point), noBreakSpace) + twoDecimals.mid(point);
}

QString dropZeroFraction(const QString& grouped)
{
    const qsizetype point = grouped.indexOf(QLatin1Char('.'));
    if (point < 0)
        return grouped;
    const QStringView fraction = QStringView(grouped).mid(point + 1);
    if (fraction == u"0" || fraction == u"00")
        return grouped.left(point);
    return grouped;
}

QString counterText(double value, int precision, const QString& separator)
{
    precision = qMax(precision, 0);
    // With precision 2 the limit is 0.005: -0.004 becomes 0 and shows 0.00, while -0.006 stays and
    // shows -0.01.
    if (std::abs(value) < 0.5 * std::pow(10.0, -precision))
        value = 0; // a value that rounds to zero shows no "-"
    const QString text = QString::number(value, 'f', precision);
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    if (point < 0)
        return groupThousands(text, separator);
    // The text is split before grouping, so a "." used as separator cannot be mistaken for the
    // decimal point.
    return groupThousands(text.left(point), separator) + text.mid(point);
}

} // namespace moneytext
