#pragma once

#include "Decimal.h"

#include <QString>

// Texts of amounts held as floating-point numbers (loyalty points), formatted exactly as their exact
// decimal twins in ToolsMapperDecimal. Colours and lenient numbers of the JSON readers are read by
// asColor and asDoubleNullable of the build configuration's value codecs.
class ToolsMapper {
public:
    // The points as an exact amount: the double's shortest text read as a decimal, cut to two decimals
    // toward zero (0.57 stays 0.57; multiplying the binary double by 100 would give 56.99...). A value
    // that is not finite gives 0.
    static Decimal pointsAmount(double value);
    // Cut to two decimals toward zero, padded to two: 12 -> "12.00", 12.5 -> "12.50".
    static QString twoAfterDot(double value);
    // twoAfterDot with the integer part grouped by threes with a no-break space.
    static QString roundPrice_twoAfterDot(double value);
    // As roundPrice_twoAfterDot, without a fraction of zeros: 150.0 -> "150".
    static QString roundPrice_optionalDot(double value);
};
