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
    using Answer = std::function<void(const HttpReply&)>;
    // Answers later (a child process, say) without holding up the event loop meanwhile.
    using LaterHandler = std::function<void(const HttpRequest&, const Params&, Answer)>;

    void add(const QByteArray& method, const QString& pattern, Handler handler);
    void addLater(const QByteArray& method, const QString& pattern, LaterHandler handler);

    // Nothing when no pattern matches the path; 405 when the path exists for other methods only. A route
    // that answers later answers 500 here: such routes are reached through dispatch.
    std::optional<HttpReply> route(const HttpRequest& request) const;
    // As route, with the reply handed to `answer` (later for a route that answers later); false when no
    // pattern matches the path.
    bool dispatch(const HttpRequest& request, const Answer& answer) const;

private:
    struct Route {
        QByteArray method;
        QStringList pattern;
        Handler handler;
        LaterHandler later;
    };
    const Route* find(const HttpRequest& request, std::optional<Params>& params, QByteArrayList& allowed) const;
    static HttpReply methodNotAllowed(const QByteArrayList& allowed);
    // Runs a handler; HttpError gives its reply, BadRequest and JsonParseError give 400 {"error": ...}.
    static HttpReply call(const Handler& handler, const HttpRequest& request, const Params& params);
    static std::optional<Params> match(const QStringList& pattern, const QStringList& segments);

    QList<Route> _routes;
};
