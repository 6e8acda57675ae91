#pragma once

#include <QString>
#include <QStringList>

class LoggerTools {
public:
    // Texts whose messages are collapsed in every output; empty unless a component adds to it.
    static QStringList& hideLogsWithThisText();

    static QString modifyLogMessage(const QString& text);
};
