#pragma once

#include "HttpClient.h"
#include "RequestConfigureInterceptor.h"

#include <functional>
#include <memory>

// Builds the HTTP clients of the REST clients: the time-outs, the request configuration step and the
// chosen log, then lets the caller add its own interceptors.
class HttpClientBuilder {
public:
    enum LogType { NoLog = 1, CompactLog = 2, DetailedLog = 3 };

    static std::shared_ptr<HttpClient> instanceClient(const std::function<void(HttpClient&)>& configure,
        RequestConfigureInterceptor::Configure configureRequest, int logType = CompactLog);
};
