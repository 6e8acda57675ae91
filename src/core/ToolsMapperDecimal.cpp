/*
 * Rounds exact amounts and turns them into text, each text method refining the result of the one
 * before it.
 */
#include "ToolsMapperDecimal.h"

#include "MoneyText.h"

Decimal ToolsMapperDecimal::roundDouble(const Decimal& value)
{
    return value.rounded(2, Decimal::Rounding::TowardZero);
}

QString ToolsMapperDecimal::twoAfterDot(const Decimal& value)
{
    return moneytext::padTwoDecimals(roundDouble(value).toString());
}

QString ToolsMapperDecimal::roundPrice_twoAfterDot(const Decimal& value)
{
    return moneytext::groupIntegerPart(twoAfterDot(value));
}

QString ToolsMapperDecimal::roundPrice_optionalDot(const Decimal& value)
{
    return moneytext::dropZeroFraction(roundPrice_twoAfterDot(value));
}

int ToolsMapperDecimal::decimalPlaces(const Decimal& value)
{
    // Rounding comes before the test: 1.996 becomes 2 and shows no decimals, 1.994 becomes 1.99
    // and shows two.
    return value.rounded(2, Decimal::Rounding::HalfAwayFromZero).isInteger() ? 0 : 2;
}

Decimal ToolsMapperDecimal::roundByRule(const Decimal& value, RoundingRule rule)
{
    switch (rule) {
    case RoundingRule::none:
        return value;
    case RoundingRule::down:
        // Floor is not a cut toward zero: -1.5 becomes -2 here and -1 under the up rule.
        return value.rounded(0, Decimal::Rounding::Floor);
    case RoundingRule::up:
        return value.rounded(0, Decimal::Rounding::Ceiling);
    }
    return value;
}
