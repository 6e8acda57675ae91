#pragma once

#include "Decimal.h"
#include "RoundingRule.h"

#include <QString>

// Texts of exact money amounts (prices, costs, quantities, discounts, the order total) and the rounding
// of the order total by the terminal's rule. The decimal point is always "."; thousands are grouped
// with one no-break space.
class ToolsMapperDecimal {
public:
    // Cut to two decimals toward zero: 1.239 -> 1.23, -1.239 -> -1.23.
    static Decimal roundDouble(const Decimal& value);
    // roundDouble with exactly two decimals: 12 -> "12.00", 0.5 -> "0.50".
    static QString twoAfterDot(const Decimal& value);
    // twoAfterDot with the integer part grouped by threes: 1234567 -> "1 234 567.00".
    static QString roundPrice_twoAfterDot(const Decimal& value);
    // As roundPrice_twoAfterDot, without a fraction of zeros: 1500 -> "1 500", 12.5 -> "12.50".
    static QString roundPrice_optionalDot(const Decimal& value);
    // How many decimals the animated total and discount show: 2 when the amount rounded half away from
    // zero to two decimals has a non-zero fraction, else 0 (12.5 -> 2, 12.004 -> 0).
    static int decimalPlaces(const Decimal& value);
    // Whole currency units by the rule: `down` toward minus infinity, `up` toward plus infinity, `none`
    // unchanged.
    static Decimal roundByRule(const Decimal& value, RoundingRule rule);
};
