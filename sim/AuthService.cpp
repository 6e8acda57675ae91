/*
 * Answers the token request of the simulated identity provider. The request is checked step by
 * step, from the realm through the form fields to the credentials, and the first check that fails
 * decides the status and the OAuth error code. Only when all have passed does the token store
 * issue a token, so refused requests leave the store unchanged.
 */
#include "AuthService.h"

#include "FormData.h"
#include "SecretCompare.h"
#include "TokenStore.h"

namespace {
const QString realm = QStringLiteral("master");
const QString clientId = QStringLiteral("services-cli");
const QString userName = QStringLiteral("guest-screen-app");

HttpReply oauthError(int status, const char* error, const char* description)
{
    return HttpReply::json(status, Json{{"error", error}, {"error_description", description}});
}

// The first value of each field; a repeated field does not override the first.
QHash<QString, QString> firstValues(const QList<FormField>& fields)
{
    QHash<QString, QString> values;
    for (const FormField& field : fields) {
        if (!values.contains(field.name))
            values.insert(field.name, QString::fromUtf8(field.value));
    }
    return values;
}
} // namespace

AuthService::AuthService(TokenStore& tokens, QString accountPassword)
    : _tokens(tokens), _accountPassword(std::move(accountPassword))
{
}

void AuthService::registerRoutes(Router& router)
{
    router.add("POST", QStringLiteral("/realms/{realm}/protocol/openid-connect/token"),
        [this](const HttpRequest& request, const Router::Params& params) { return token(request, params); });
}

HttpReply AuthService::token(const HttpRequest& request, const Router::Params& params)
{
    if (params.value(QStringLiteral("realm")) != realm)
        return HttpReply::json(404, Json{{"error", "Realm does not exist"}});
    const QByteArray contentType = request.header("Content-Type");
    // A body of another media type is not parsed and counts as an empty form, so a JSON body, for
    // example, is refused with "Missing form parameter: grant_type".
    const auto form = formdata::mediaType(contentType) == "application/x-www-form-urlencoded"
        ? firstValues(formdata::parseUrlEncoded(request.body))
        : QHash<QString, QString>();
    if (!form.contains(QStringLiteral("grant_type")))
        return oauthError(400, "invalid_request", "Missing form parameter: grant_type");
    if (form.value(QStringLiteral("grant_type")) != QLatin1String("password"))
        return oauthError(400, "unsupported_grant_type", "Unsupported grant_type");
    if (form.value(QStringLiteral("client_id")) != clientId)
        return oauthError(401, "invalid_client", "Invalid client or Invalid client credentials");
    const bool userMatches = form.value(QStringLiteral("username")) == userName;
    // Both comparisons are made before either result is used, so the password is compared for an
    // unknown user name as well, and the answer is the same whichever of the two was wrong.
    const bool passwordMatches = sameSecret(form.value(QStringLiteral("password")), _accountPassword);
    if (!userMatches || !passwordMatches)
        return oauthError(401, "invalid_grant", "Invalid user credentials");
    return HttpReply::json(200, _tokens.issue());
}
