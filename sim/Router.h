#pragma once

#include "HttpMessage.h"

#include <QHash>
#include <QList>

#include <functional>
#include <optional>

// Maps method and path to a handler. A pattern is a path whose "{name}" segments capture one decoded
// segment each; everything else must match exactly (a trailing "/" included).
class Router {
public:
    using Params = QHash<QString, QString>;
    using Handler = std::function<HttpReply(const HttpRequest&, const Params&)>;

    void add(const QByteArray& method, const QString& pattern, Handler handler);

    // Nothing when no pattern matches the path; 405 when the path exists for other methods only.
    std::optional<HttpReply> route(const HttpRequest& request) const;

private:
    struct Route {
        QByteArray method;
        QStringList pattern;
        Handler handler;
    };
    // Runs a handler; HttpError gives its reply, BadRequest and JsonParseError give 400 {"error": ...}.
    static HttpReply call(const Handler& handler, const HttpRequest& request, const Params& params);
    static std::optional<Params> match(const QStringList& pattern, const QStringList& segments);

    QList<Route> _routes;
};
