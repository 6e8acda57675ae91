/*
 * Finds a route by comparing path segments in the order the routes were added, then runs its
 * handler. Each route holds either an immediate or a later handler, and the empty one tells which
 * kind it is. The search also gathers the methods of routes that fit the path but not the method,
 * which separates a 405 from an unknown path.
 */
#include "Router.h"

void Router::add(const QByteArray& method, const QString& pattern, Handler handler)
{
    _routes.append({method, HttpRequest::splitPath(pattern), std::move(handler), {}});
}

std::optional<Router::Params> Router::match(const QStringList& pattern, const QStringList& segments)
{
    if (pattern.size() != segments.size())
        return std::nullopt;
    Params params;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QString& part = pattern[i];
        // A captured segment is stored under the name without its braces: "{name}" has 6
        // characters, so 4 are taken from position 1.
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
        // Only these three exception types become replies; others pass on to the caller.
        return handler(request, params);
    } catch (const HttpError& error) {
        return error.reply;
    } catch (const BadRequest& error) {
        return HttpReply::json(400, Json{{"error", error.what()}});
    } catch (const JsonParseError& error) {
        return HttpReply::json(400, Json{{"error", error.what()}});
    }
}

void Router::addLater(const QByteArray& method, const QString& pattern, LaterHandler handler)
{
    _routes.append({method, HttpRequest::splitPath(pattern), {}, std::move(handler)});
}

const Router::Route* Router::find(
    const HttpRequest& request, std::optional<Params>& params, QByteArrayList& allowed) const
{
    // The first route that fits both path and method wins, so a specific path must be added before
    // a pattern that also covers it.
    for (const Route& route : _routes) {
        params = match(route.pattern, request.segments);
        if (!params)
            continue;
        if (route.method == request.method)
            return &route;
        allowed.append(route.method);
    }
    return nullptr;
}

HttpReply Router::methodNotAllowed(const QByteArrayList& allowed)
{
    return HttpReply::serviceError(405, "method_not_allowed", QStringLiteral("Method Not Allowed"))
        .withHeader("Allow", allowed.join(", "));
}

std::optional<HttpReply> Router::route(const HttpRequest& request) const
{
    std::optional<Params> params;
    QByteArrayList allowed;
    if (const Route* found = find(request, params, allowed)) {
        if (found->later)
            return HttpReply::json(500, Json{{"error", "this route answers later"}});
        return call(found->handler, request, *params);
    }
    // An empty list here means that no pattern fitted the path, since a fitting route with the
    // right method would have been returned.
    if (allowed.isEmpty())
        return std::nullopt;
    return methodNotAllowed(allowed);
}

bool Router::dispatch(const HttpRequest& request, const Answer& answer) const
{
    std::optional<Params> params;
    QByteArrayList allowed;
    const Route* found = find(request, params, allowed);
    if (!found) {
        if (allowed.isEmpty())
            return false;
        answer(methodNotAllowed(allowed));
        return true;
    }
    if (!found->later) {
        answer(call(found->handler, request, *params));
        return true;
    }
    try {
        // The handler may keep its copy of the answer function and call it after this returns. The
        // catch covers only what is thrown during this call, so a handler should check its input
        // before it answers.
        found->later(request, *params, answer);
    } catch (const BadRequest& error) {
        answer(HttpReply::json(400, Json{{"error", error.what()}}));
    }
    return true;
}
