/*
 * Takes in crash envelopes over HTTP and keeps them in memory for the admin side. The key and
 * project expected of senders come from the address given at construction. A request must pass the
 * project and key check, the encoding check and the parser, in that order, before it is stored
 * with its arrival time.
 */
#include "CrashService.h"

#include "Envelope.h"
#include "SecretCompare.h"

#include <QDateTime>
#include <QUrl>
#include <QUuid>

CrashService::CrashService(const QString& dsn)
{
    // The key is the address's user name and the project its last path segment: "/42" and "/a/42"
    // both give "42". A trailing slash would give an empty project.
    const QUrl url(dsn);
    _publicKey = url.userName();
    _projectId = url.path().section(QLatin1Char('/'), -1);
}

void CrashService::registerRoutes(Router& router)
{
    router.add("POST", QStringLiteral("/api/{project}/envelope/"),
        [this](const HttpRequest& request, const Router::Params& params) {
            return envelope(request, params.value(QStringLiteral("project")));
        });
}

QString CrashService::presentedKey(const HttpRequest& request) const
{
    // X-Sentry-Auth: Sentry sentry_version=7, sentry_client=..., sentry_key=KEY
    QString header = QString::fromUtf8(request.header("X-Sentry-Auth")).trimmed();
    if (header.startsWith(QLatin1String("Sentry "), Qt::CaseInsensitive))
        header = header.mid(7);
    // "Sentry sentry_version=7, sentry_key=abc" yields "abc". The query is consulted only when the
    // header has no such pair.
    for (const QString& part : header.split(QLatin1Char(','))) {
        const QString pair = part.trimmed();
        if (pair.startsWith(QLatin1String("sentry_key=")))
            return pair.mid(11);
    }
    return request.queryValue(QStringLiteral("sentry_key"));
}

HttpReply CrashService::envelope(const HttpRequest& request, const QString& project)
{
    // A wrong project and a wrong key get the same reply.
    if (project != _projectId || !sameSecret(presentedKey(request), _publicKey))
        return HttpReply::detail(401, "Invalid api key");
    const QByteArray encoding = request.header("Content-Encoding").trimmed().toLower();
    // The body is parsed as it arrives, so a compressed one is refused here.
    if (!encoding.isEmpty() && encoding != "identity")
        return HttpReply::detail(415, "unsupported content encoding");
    const auto parsed = Envelope::parse(request.body);
    if (!parsed)
        return HttpReply::detail(400, "invalid envelope");
    const Json* givenId = json::find(parsed->header, "event_id");
    // Without a string "event_id" the sender gets a new id of 32 hex digits; it appears only in
    // the reply, not in the stored envelope.
    const QString eventId = givenId && givenId->is_string()
        ? QString::fromStdString(givenId->get<std::string>())
        : QUuid::createUuid().toString(QUuid::Id128);
    Json stored{{"project", project.toStdString()},
        {"received_at", QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toStdString()}};
    stored.update(parsed->toJson());
    _envelopes.append(stored);
    return HttpReply::json(200, Json{{"id", eventId.toStdString()}});
}

Json CrashService::envelopes() const
{
    Json list = Json::array();
    for (const Json& envelope : _envelopes)
        list.push_back(envelope);
    return list;
}

void CrashService::clear()
{
    _envelopes.clear();
}
