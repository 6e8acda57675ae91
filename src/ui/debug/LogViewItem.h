#pragma once

#include "DebugPayload.h"
#include "Json.h"

#include <QColor>
#include <QString>

#include <optional>

// One entry of the log viewer: a log line as read from the buffer or the log file, cut into its time
// of day, level and text; a compact request line is also cut into method and address, status, headers
// and body, with the body and headers decoded as JSON where they are JSON (or a map printed as text).
struct LogViewItem {
    enum class Kind { Text, Title, Request };

    Kind kind = Kind::Text;
    QString rawText; // the whole line as read; empty for titles
    QString dateText; // hh:mm:ss, or empty
    QString displayText; // the line without timestamp and level label
    bool isOldSession = false; // from the log file of an earlier run
    QChar logLevel; // 'E', 'W', 'I', 'D', 'T'
    QColor color;

    // Request lines only.
    QString url; // arrow, method and address, e.g. "<= GET http://host/path"
    std::optional<QString> code;
    std::optional<QString> headers;
    QString data;
    std::optional<Json> dataJson;
    std::optional<Json> headersJson;

    bool hasError() const;

    static LogViewItem mapLogs(const QString& line, bool isOldSession);
    static LogViewItem title(const QString& text);
    // JSON, else a map printed as "{key: value, ...}" turned into JSON, else nothing.
    static std::optional<Json> decodeLenient(const QString& text);

private:
    void parseRequest();
};

// The structured view of an expanded request line: "Code", "Headers" and "Body".
DebugPayload requestPayload(const LogViewItem& item);
