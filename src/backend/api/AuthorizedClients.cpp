/*
 * Supplies the request callback and the repeating client of the token-protected services. The
 * callback reads the token on each call, so a repeated request carries the renewed token.
 */
#include "AuthorizedClients.h"

#include "CompactLogInterceptor.h"
#include "CrashIntegrationInterceptor.h"
#include "HttpClientBuilder.h"
#include "ServiceAuth.h"
#include "ServiceRegistry.h"

namespace authorizedclients {

void configureRequest(RequestOptions& options)
{
    // The key's presence alone decides; its value is not read.
    if (options.extra.contains(QStringLiteral("not_auth")))
        return;
    if (const std::optional<QString> header = service<ServiceAuth>().bearerHeader())
        options.headers.set(QStringLiteral("Authorization"), *header);
}

std::shared_ptr<HttpClient> makeRefreshClient()
{
    // Renewal is left out so that a repeat answered with 401 cannot start another renewal inside
    // the first.
    return HttpClientBuilder::instanceClient(
        [](HttpClient& client) {
            client.append(std::make_shared<CompactLogInterceptor>());
            client.append(std::make_shared<CrashIntegrationInterceptor>());
        },
        &configureRequest, HttpClientBuilder::NoLog);
}

} // namespace authorizedclients
