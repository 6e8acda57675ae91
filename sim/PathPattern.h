#pragma once

#include <QRegularExpression>
#include <QString>

// A pattern over a request path as sent: "*" matches within one segment, "**" matches anything
// (slashes included), every other character matches itself. An empty pattern matches every path.
class PathPattern {
public:
    explicit PathPattern(const QString& pattern = {});

    bool matches(const QString& rawPath) const;
    const QString& text() const { return _text; }

private:
    QString _text;
    QRegularExpression _expression;
};
