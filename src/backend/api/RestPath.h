#pragma once

#include "HttpMessages.h"

#include <QStringList>

#include <optional>

// Builds the address of one REST operation: the client's base URL followed by fixed path parts and
// parameters. Each parameter becomes exactly one percent-encoded path segment, so a "/" or "?" inside a
// pairing code or task id never changes which resource is called.
//
// "", "." and ".." cannot be sent as a segment (no encoding keeps them from naming another resource):
// no such resource can exist, so options() answers as the service answers an unknown one, with a 404
// API error, and nothing is sent.
class RestPath {
public:
    explicit RestPath(QString baseUrl);

    RestPath& literal(const QString& encodedPart);
    RestPath& segment(const QString& parameter);

    // The path without base URL, as sent.
    QString path() const { return QString::fromLatin1(_path); }
    QUrl url() const;
    // Throws RequestException (status 404) when a parameter was refused.
    RequestOptions options(const QByteArray& method) const;

    static bool isRefused(const QString& parameter);

private:
    QString _baseUrl;
    QByteArray _path;
    std::optional<QString> _refused;
};
