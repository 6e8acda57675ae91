/*
 * Builds the marked-up text piece by piece, escaping the stretches between matches and the matches
 * themselves, so that only the tags added here act as markup.
 */
#include "TextHighlight.h"

namespace {
QString escaped(const QString& text)
{
    // Escaping comes first; done afterwards it would turn the inserted <br> into visible text.
    return text.toHtmlEscaped().replace(QLatin1Char('\n'), QLatin1String("<br>"));
}
} // namespace

QString highlightedHtml(const QString& text, const QString& search, bool bold)
{
    // An empty search would match at every position without advancing, and the loop below would
    // never end.
    if (search.isEmpty())
        return text;
    const QString open = bold ? QStringLiteral("<span style=\"background-color:#e53935;font-weight:bold\">")
                              : QStringLiteral("<span style=\"background-color:#e53935\">");
    QString html;
    qsizetype at = 0;
    for (qsizetype found = text.indexOf(search, 0, Qt::CaseInsensitive); found >= 0;
         found = text.indexOf(search, at, Qt::CaseInsensitive)) {
        html += escaped(text.mid(at, found - at)) + open + escaped(text.mid(found, search.size()))
            + QStringLiteral("</span>");
        at = found + search.size();
    }
    return html + escaped(text.mid(at));
}
