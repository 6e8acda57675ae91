/*
 * Turns a double into text by first making an exact two-decimal Decimal, then leaving the padding,
 * grouping and trimming to ToolsMapperDecimal and moneytext.
 */
#include "ToolsMapper.h"

#include "MoneyText.h"
#include "ToolsMapperDecimal.h"

#include <QLocale>

#include <cmath>

Decimal ToolsMapper::pointsAmount(double value)
{
    // NaN and the infinities have no decimal text to parse, so they leave here as zero.
    if (!std::isfinite(value))
        return Decimal();
    // Fixed notation: the shortest text never switches to an exponent for large amounts.
    const QString shortest = QString::number(value, 'f', QLocale::FloatingPointShortest);
    return ToolsMapperDecimal::roundDouble(Decimal::tryParse(shortest).value_or(Decimal()));
}

QString ToolsMapper::twoAfterDot(double value)
{
    return ToolsMapperDecimal::twoAfterDot(pointsAmount(value));
}

QString ToolsMapper::roundPrice_twoAfterDot(double value)
{
    return moneytext::groupIntegerPart(twoAfterDot(value));
}

QString ToolsMapper::roundPrice_optionalDot(double value)
{
    return moneytext::dropZeroFraction(roundPrice_twoAfterDot(value));
}
