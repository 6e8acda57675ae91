/*
 * Puts a token check in front of a route handler, telling a missing header apart from a token that
 * is not accepted.
 */
#include "BearerGuard.h"

#include "TokenStore.h"

Router::Handler withBearer(const TokenStore& tokens, Router::Handler handler)
{
    // The handler is moved into the closure, but the store is held by reference and must outlive
    // the route.
    return [&tokens, handler = std::move(handler)](const HttpRequest& request, const Router::Params& params) {
        const QByteArray authorization = request.header("Authorization");
        if (authorization.isEmpty())
            return HttpReply::serviceError(401, "unauthorized", QStringLiteral("Not authenticated"))
                .withHeader("WWW-Authenticate", "Bearer");
        const qsizetype space = authorization.indexOf(' ');
        // A header without a space gives -1 here and is refused, as is one that starts with a
        // space.
        const bool isBearer
            = space > 0 && authorization.left(space).compare("Bearer", Qt::CaseInsensitive) == 0;
        if (!isBearer || !tokens.isValid(QString::fromUtf8(authorization.mid(space + 1).trimmed())))
            return HttpReply::serviceError(401, "unauthorized", QStringLiteral("Invalid or expired token"))
                .withHeader("WWW-Authenticate", "Bearer error=\"invalid_token\"");
        return handler(request, params);
    };
}
