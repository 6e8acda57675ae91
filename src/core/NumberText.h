#pragma once

#include <QLocale>
#include <QString>

#include <cmath>

// The text form of a real number in log lines and messages: the shortest text that reads back as the
// same value, with ".0" on whole numbers so reals stay recognisable (800.0, 1.0416666666666667).
inline QString realText(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
        text += QStringLiteral(".0");
    return text;
}
