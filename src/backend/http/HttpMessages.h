#pragma once

#include "Json.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <optional>
#include <utility>
#include <variant>

// Header fields in the order they were set. Names compare without regard to letter case.
class HttpHeaders {
public:
    using Entry = std::pair<QString, QString>;

    std::optional<QString> value(const QString& name) const;
    // Replaces a field of the same name, else appends.
    void set(const QString& name, const QString& value);
    void remove(const QString& name);
    const QList<Entry>& entries() const { return _entries; }
    bool isEmpty() const { return _entries.isEmpty(); }

private:
    QList<Entry> _entries;
};

using FormFields = QList<std::pair<QString, QString>>;

// "application/x-www-form-urlencoded" fields, sent in this order.
struct UrlEncodedForm {
    FormFields fields;
};

// "multipart/form-data" text fields, sent in this order.
struct MultipartForm {
    FormFields fields;
};

// No body, a JSON document, or one of the two form kinds.
using RequestBody = std::variant<std::monostate, Json, UrlEncodedForm, MultipartForm>;

// Everything needed to send (or send again) one request.
struct RequestOptions {
    QByteArray method = "GET";
    QUrl uri;
    // The operation's path, without base URL (names the transaction of a crash report).
    QString path;
    HttpHeaders headers;
    // Per-request flags read by the interceptors ("not_auth", "public", "ignoreTokenError").
    QVariantMap extra;
    RequestBody body;

    // Whether the extra map holds the value true under the key.
    bool extraFlag(const QString& key) const;
    // "METHOD URI" as the logs and crash reports write it.
    QString methodAndUri() const;
};

struct HttpResponse {
    int statusCode = 0;
    HttpHeaders headers;
    QByteArray rawBody;
    // The body decoded as JSON; a body that is not JSON as a JSON string; null for an empty body.
    Json data;
    RequestOptions requestOptions;

    static Json decodeBody(const QByteArray& rawBody);
};
