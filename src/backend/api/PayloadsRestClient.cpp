/*
 * Fetches a pairing payload by its code: RestPath encodes the code, the client sends the GET with
 * the stored token, and the JSON object of the answer becomes a RootPayload. A refused code such
 * as "." throws before anything is sent.
 */
#include "PayloadsRestClient.h"

#include "AuthorizedClients.h"
#include "CrashIntegrationInterceptor.h"
#include "HttpClientBuilder.h"
#include "RefreshTokenInterceptor.h"
#include "RestPath.h"
#include "RestResponse.h"

PayloadsRestClient::PayloadsRestClient(QString baseUrl)
    : _baseUrl(std::move(baseUrl))
    , _client(HttpClientBuilder::instanceClient(
          [](HttpClient& client) {
              // Renewal goes ahead of whatever the chain already holds, crash integration behind
              // it.
              client.insertFront(
                  std::make_shared<RefreshTokenInterceptor>(authorizedclients::makeRefreshClient()));
              client.append(std::make_shared<CrashIntegrationInterceptor>());
          },
          &authorizedclients::configureRequest))
{
}

QCoro::Task<RootPayload> PayloadsRestClient::getPayload(QString code)
{
    RequestOptions options
        = RestPath(_baseUrl).literal(QStringLiteral("/api/v1/payload/")).segment(code).options("GET");
    // Holds the client until the answer is there, independent of this object's lifetime.
    const std::shared_ptr<HttpClient> client = _client;
    const HttpResponse response = co_await client->fetch(std::move(options));
    co_return RootPayload::fromJson(responseObject(response));
}
