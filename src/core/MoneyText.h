#pragma once

#include <QString>

// Text steps shared by the money formatters and the animated counters.
namespace moneytext {

// The no-break space (U+00A0) that groups thousands in formatted amounts.
inline const QString noBreakSpace = QStringLiteral("\u00A0");

// The integer part with `separator` in front of the 4th, 7th, 10th, ... digit from the right. A leading
// "-" stays attached to the digits: "-123456" gives "-123 456" and "-123" stays as it is.
QString groupThousands(const QString& integerPart, const QString& separator);

// A plain number text padded to two decimals: "12" -> "12.00", "12.5" -> "12.50"; longer fractions stay.
QString padTwoDecimals(const QString& plain);

// "1 234.56" with its integer part grouped; the text must hold exactly one ".".
QString groupIntegerPart(const QString& twoDecimals);

// The integer part alone when the fraction is "0" or "00"; otherwise the text unchanged.
QString dropZeroFraction(const QString& grouped);

// The number of an animated counter: `value` with `precision` decimals (rounded), its integer digits
// grouped by threes with `separator` (1234.5, 2, "." -> "1.234.50").
QString counterText(double value, int precision, const QString& separator);

} // namespace moneytext
