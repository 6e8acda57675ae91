#include "ToolsMapper.h"

#include "MoneyText.h"

#include <QLocale>

#include <cmath>

QString ToolsMapper::twoAfterDot(double value)
{
    double cut = std::trunc(value * 10 * 10) / 100;
    if (cut == 0)
        cut = 0; // no "-0.00" for a small negative amount
    // Fixed notation: the shortest text never switches to an exponent for large amounts.
    return moneytext::padTwoDecimals(QString::number(cut, 'f', QLocale::FloatingPointShortest));
}

QString ToolsMapper::roundPrice_twoAfterDot(double value)
{
    return moneytext::groupIntegerPart(twoAfterDot(value));
}

QString ToolsMapper::roundPrice_optionalDot(double value)
{
    return moneytext::dropZeroFraction(roundPrice_twoAfterDot(value));
}
