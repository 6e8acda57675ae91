#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

// The address of the crash-report service, "https://PUBLIC_KEY@HOST[:PORT][/PREFIX]/PROJECT_ID". The
// public key grants the right to submit reports, so it is a secret: it travels only in the
// authentication header, never in a log line or a report body.
struct CrashDsn {
    QString publicKey;
    QString projectId;
    // {scheme}://{host}[:port][/prefix]/api/{project}/envelope/
    QUrl envelopeUrl;

    // Absent when the text is not an http(s) address with a key, a host and a project.
    static std::optional<CrashDsn> parse(const QString& dsn);

    // The X-Sentry-Auth header value naming this client.
    QByteArray authHeader(const QString& clientName) const;
};
