/*
 * Cuts a text at its digit runs and wraps each piece in a coloured font tag. The spans cover the
 * text without gaps, so styledText() loses nothing.
 */
#include "LoyaltyTextSpans.h"

#include <QRegularExpression>

QList<LoyaltyTextSpans::Span> LoyaltyTextSpans::spans(const QString& text)
{
    // ASCII digits only: other scripts' digits stay plain text.
    static const QRegularExpression digits(QStringLiteral("[0-9]+"));
    QList<Span> result;
    // End of the last digit run taken. "Get 50 now" gives "Get ", "50" highlighted and " now"; no
    // empty span is added between or around runs.
    qsizetype end = 0;
    for (auto match = digits.globalMatch(text); match.hasNext();) {
        const QRegularExpressionMatch run = match.next();
        if (run.capturedStart() > end)
            result.append({text.mid(end, run.capturedStart() - end), false});
        result.append({run.captured(), true});
        end = run.capturedEnd();
    }
    if (end < text.size())
        result.append({text.mid(end), false});
    return result;
}

QString LoyaltyTextSpans::styledText(const QString& text, const QColor& plain, const QColor& highlight)
{
    QString styled;
    for (const Span& span : spans(text)) {
        const QColor& color = span.highlighted ? highlight : plain;
        // Escaping has to come before the line breaks are replaced, otherwise the inserted break
        // tags would be escaped too.
        styled += QStringLiteral("<font color=\"%1\">%2</font>")
                      .arg(color.name(QColor::HexRgb),
                          span.text.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>")));
    }
    return styled;
}
