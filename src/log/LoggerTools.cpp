/*
 * Replaces a whole message by a notice naming the first listed text it contains, ignoring case;
 * other messages pass unchanged.
 */
#include "LoggerTools.h"

QStringList& LoggerTools::hideLogsWithThisText()
{
    static QStringList texts;
    return texts;
}

QString LoggerTools::modifyLogMessage(const QString& text)
{
    for (const QString& entry : hideLogsWithThisText()) {
        if (text.contains(entry, Qt::CaseInsensitive))
            return QStringLiteral("HIDED BY LoggerTools.collapseLogsWithThisText key[") + entry
                + QLatin1Char(']');
    }
    return text;
}
