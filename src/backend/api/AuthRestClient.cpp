/*
 * Requests a token with the password grant: the realm becomes one path segment and the credentials
 * a URL-encoded form. The client is given neither a bearer header nor token renewal, since this
 * request is the one that obtains the token.
 */
#include "AuthRestClient.h"

#include "CrashIntegrationInterceptor.h"
#include "HttpClientBuilder.h"
#include "RestPath.h"
#include "RestResponse.h"
#include "SecretMask.h"

AuthRestClient::AuthRestClient(QString baseUrl, QString clientId)
    : _baseUrl(std::move(baseUrl))
    , _clientId(std::move(clientId))
    , _client(HttpClientBuilder::instanceClient(
          [](HttpClient& client) { client.append(std::make_shared<CrashIntegrationInterceptor>()); }, {}))
{
}

QCoro::Task<AuthData> AuthRestClient::getToken(QString password, QString realm, QString userName)
{
    // Added before the request is built, so the password is already known as a secret when the
    // request is sent.
    SecretMask::add(password);
    RequestOptions options = RestPath(_baseUrl)
                                 .literal(QStringLiteral("/realms/"))
                                 .segment(realm)
                                 .literal(QStringLiteral("/protocol/openid-connect/token"))
                                 .options("POST");
    options.body = UrlEncodedForm{
        {{QStringLiteral("grant_type"), QStringLiteral("password")}, {QStringLiteral("client_id"), _clientId},
            {QStringLiteral("username"), userName}, {QStringLiteral("password"), password}}};
    // This copy keeps the client alive across the await even if the object is destroyed meanwhile;
    // no member is used after it.
    const std::shared_ptr<HttpClient> client = _client;
    const HttpResponse response = co_await client->fetch(std::move(options));
    co_return AuthData::fromJson(responseObject(response));
}
