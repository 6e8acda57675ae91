/*
 * Fills the text in one left-to-right pass.
 */
#include "PlaceholderText.h"

QString fillPlaceholders(const QString& text, const QStringList& values)
{
    static const QString placeholder = QStringLiteral("%s");
    QString result = text;
    qsizetype from = 0;
    for (const QString& value : values) {
        const qsizetype at = result.indexOf(placeholder, from);
        if (at < 0)
            break;
        result.replace(at, placeholder.size(), value);
        // With "a %s" and "Bob", at is 2 and the next search starts at 5, behind the value.
        from = at + value.size();
    }
    return result;
}
