#pragma once

#include "HttpInterceptor.h"

// Logs every part of requests, responses and errors on separate info lines tagged "ControllerApiBase",
// with credentials masked. For investigating a backend by hand; the product's clients log compactly.
class DetailedLogInterceptor : public HttpInterceptor {
public:
    QCoro::Task<RequestOptions> onRequest(RequestOptions options) override;
    QCoro::Task<HttpResponse> onResponse(HttpResponse response) override;
    QCoro::Task<HttpOutcome> onError(HttpClientError error) override;
};
