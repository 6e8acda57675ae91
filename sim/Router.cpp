#include "Router.h"

void Router::add(const QByteArray& method, const QString& pattern, Handler handler)
{
    _routes.append({method, HttpRequest::splitPath(pattern), std::move(handler)});
}

std::optional<Router::Params> Router::match(const QStringList& pattern, const QStringList& segments)
{
    if (pattern.size() != segments.size())
        return std::nullopt;
    Params params;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QString& part = pattern[i];
        if (part.startsWith(QLatin1Char('{')) && part.endsWith(QLatin1Char('}')))
            params.insert(part.mid(1, part.size() - 2), segments[i]);
        else if (part != segments[i])
            return std::nullopt;
    }
    return params;
}

HttpReply Router::call(const Handler& handler, const HttpRequest& request, const Params& params)
{
    try {
        return handler(request, params);
    } catch (const HttpError& error) {
        return error.reply;
    } catch (const BadRequest& error) {
        return HttpReply::json(400, Json{{"error", error.what()}});
    } catch (const JsonParseError& error) {
        return HttpReply::json(400, Json{{"error", error.what()}});
    }
}

std::optional<HttpReply> Router::route(const HttpRequest& request) const
{
    QByteArrayList allowed;
    for (const Route& route : _routes) {
        const auto params = match(route.pattern, request.segments);
        if (!params)
            continue;
        if (route.method == request.method)
            return call(route.handler, request, *params);
        allowed.append(route.method);
    }
    if (allowed.isEmpty())
        return std::nullopt;
    return HttpReply::serviceError(405, "method_not_allowed", QStringLiteral("Method Not Allowed"))
        .withHeader("Allow", allowed.join(", "));
}
