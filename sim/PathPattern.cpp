/*
 * Translates the wildcard pattern into one anchored regular expression on construction, so
 * matching is a single regex run.
 */
#include "PathPattern.h"

PathPattern::PathPattern(const QString& pattern) : _text(pattern)
{
    QString expression;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != QLatin1Char('*')) {
            expression += QRegularExpression::escape(pattern.mid(i, 1));
        } else if (i + 1 < pattern.size() && pattern[i + 1] == QLatin1Char('*')) {
            expression += QStringLiteral(".*");
            ++i;
        } else {
            expression += QStringLiteral("[^/]*");
        }
    }
    _expression.setPattern(QRegularExpression::anchoredPattern(expression));
}

bool PathPattern::matches(const QString& rawPath) const
{
    return _text.isEmpty() || _expression.match(rawPath).hasMatch();
}
