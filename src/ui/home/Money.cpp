/*
 * Turns amounts that QML passes as text or as a number into exact decimals, then leaves formatting
 * and rounding to ToolsMapperDecimal. Nothing is stored, so the methods can be called in any
 * order. Points and counter values stay doubles and skip the decimal step.
 */
#include "Money.h"

#include "Decimal.h"
#include "MoneyText.h"
#include "ToolsMapper.h"
#include "ToolsMapperDecimal.h"

#include <QLocale>

namespace {
// Text is parsed directly, without passing through a double, so its digits stay exact. Any other
// type has to convert to a double first; an invalid or unconvertible value ends as Decimal().
Decimal amountOf(const QVariant& value)
{
    if (value.metaType().id() == QMetaType::QString)
        return Decimal::tryParse(value.toString()).value_or(Decimal());
    bool isNumber = false;
    const double number = value.toDouble(&isNumber);
    if (!isNumber)
        return Decimal();
    // The shortest text that reads back as the same double, as an exact decimal.
    return Decimal::tryParse(QString::number(number, 'g', QLocale::FloatingPointShortest))
        .value_or(Decimal());
}

// The match is exact and case-sensitive: "up" is not "Up", so it rounds down, as an empty text
// does.
RoundingRule ruleOf(const QString& text)
{
    if (text == QLatin1String("None"))
        return RoundingRule::none;
    if (text == QLatin1String("Up"))
        return RoundingRule::up;
    return RoundingRule::down;
}
} // namespace

QString Money::roundPrice_optionalDot(const QVariant& amount) const
{
    return ToolsMapperDecimal::roundPrice_optionalDot(amountOf(amount));
}

QString Money::roundPrice_twoAfterDot(const QVariant& amount) const
{
    return ToolsMapperDecimal::roundPrice_twoAfterDot(amountOf(amount));
}

QString Money::twoAfterDot(const QVariant& amount) const
{
    return ToolsMapperDecimal::twoAfterDot(amountOf(amount));
}

QString Money::points_optionalDot(double points) const
{
    return ToolsMapper::roundPrice_optionalDot(points);
}

int Money::decimalPlaces(const QVariant& amount) const
{
    return ToolsMapperDecimal::decimalPlaces(amountOf(amount));
}

QString Money::roundByRule(const QVariant& amount, const QString& rule) const
{
    return ToolsMapperDecimal::roundByRule(amountOf(amount), ruleOf(rule)).toString();
}

QString Money::counterText(double value, int precision, const QString& separator) const
{
    return moneytext::counterText(value, precision, separator);
}

double Money::toNumber(const QVariant& amount) const
{
    return amountOf(amount).toDouble();
}
