#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

// Money formatting for QML (the singleton "Money"). Amounts are the decimal texts of the display
// context (numbers are accepted too); a value that is no number counts as 0. Rules are the context's
// JSON texts "None", "Down" and "Up"; anything else means "Down".
class Money : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // "1 234.50", "1 500" (no-break spaces): prices, costs, quantities.
    Q_INVOKABLE QString roundPrice_optionalDot(const QVariant& amount) const;
    Q_INVOKABLE QString roundPrice_twoAfterDot(const QVariant& amount) const;
    Q_INVOKABLE QString twoAfterDot(const QVariant& amount) const;
    // Points (floating point) in the same texts.
    Q_INVOKABLE QString points_optionalDot(double points) const;
    // 0 or 2: the decimals of an animated amount.
    Q_INVOKABLE int decimalPlaces(const QVariant& amount) const;
    // The amount in whole currency units by the rule, as a decimal text.
    Q_INVOKABLE QString roundByRule(const QVariant& amount, const QString& rule) const;
    // The text of an animated counter's number: `precision` decimals, thousands grouped by `separator`.
    Q_INVOKABLE QString counterText(double value, int precision, const QString& separator) const;
    // The amount as a number, for animations and comparisons.
    Q_INVOKABLE double toNumber(const QVariant& amount) const;
};
