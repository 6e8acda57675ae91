/*
 * Assembles a client whose request configuration runs before the log, so the log shows the
 * configured request, and whose configure callback is applied last.
 */
#include "HttpClientBuilder.h"

#include "BackendTimings.h"
#include "CompactLogInterceptor.h"
#include "DetailedLogInterceptor.h"

std::shared_ptr<HttpClient> HttpClientBuilder::instanceClient(
    const std::function<void(HttpClient&)>& configure,
    RequestConfigureInterceptor::Configure configureRequest, int logType)
{
    auto client = std::make_shared<HttpClient>(backendTimings().httpTimeout);
    client->append(std::make_shared<RequestConfigureInterceptor>(std::move(configureRequest)));
    // NoLog, or a number outside LogType, adds no log interceptor.
    if (logType == CompactLog)
        client->append(std::make_shared<CompactLogInterceptor>());
    else if (logType == DetailedLog)
        client->append(std::make_shared<DetailedLogInterceptor>());
    if (configure)
        configure(*client);
    return client;
}
