/*
 * Takes the service address apart into key, project and upload address, and writes the key into
 * the header sent along with a report.
 */
#include "CrashDsn.h"

std::optional<CrashDsn> CrashDsn::parse(const QString& dsn)
{
    const QUrl url(dsn.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != u"https" && url.scheme() != u"http") || url.host().isEmpty()
        || url.userName().isEmpty())
        return std::nullopt;
    QString path = url.path();
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    // The path "/prefix/42" has its last slash at 7, so the project is "42" and the endpoint path
    // "/prefix/api/42/envelope/"; "/42" leaves an empty prefix.
    const qsizetype lastSlash = path.lastIndexOf(QLatin1Char('/'));
    const QString projectId = path.mid(lastSlash + 1);
    if (lastSlash < 0 || projectId.isEmpty())
        return std::nullopt;

    QUrl endpoint;
    endpoint.setScheme(url.scheme());
    endpoint.setHost(url.host());
    // QUrl gives -1 for an absent port, and setting -1 leaves the port out again.
    endpoint.setPort(url.port());
    endpoint.setPath(
        path.left(lastSlash) + QStringLiteral("/api/") + projectId + QStringLiteral("/envelope/"));
    return CrashDsn{url.userName(), projectId, endpoint};
}

QByteArray CrashDsn::authHeader(const QString& clientName) const
{
    return QStringLiteral("Sentry sentry_version=7, sentry_key=%1, sentry_client=%2")
        .arg(publicKey, clientName)
        .toUtf8();
}
