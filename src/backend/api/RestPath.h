#pragma once

#include "HttpMessages.h"

#include <QStringList>

// Builds the address of one REST operation: the client's base URL followed by fixed path parts and
// parameters. Each parameter becomes exactly one percent-encoded path segment, so a "/" or "?" inside a
// pairing code or task id never changes which resource is called.
class RestPath {
public:
    explicit RestPath(QString baseUrl);

    RestPath& literal(const QString& encodedPart);
    // Throws std::invalid_argument for "", "." and "..": no encoding keeps those from naming another
    // resource.
    RestPath& segment(const QString& parameter);

    // The path without base URL, as sent.
    QString path() const { return QString::fromLatin1(_path); }
    QUrl url() const;
    RequestOptions options(const QByteArray& method) const;

private:
    QString _baseUrl;
    QByteArray _path;
};
