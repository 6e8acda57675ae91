#pragma once

#include "FailedRequestInterceptor.h"
#include "HttpClient.h"
#include "SerialQueue.h"

#include <memory>

// Renews the token once when a token-protected service answers 401, and repeats the request with the new
// token. Errors are handled one at a time: a 401 that waited while another request renewed the token is
// simply repeated with the new token, so simultaneous 401s cause a single token request.
class RefreshTokenInterceptor : public HttpInterceptor {
public:
    // refreshClient repeats requests; it has no token renewal of its own.
    explicit RefreshTokenInterceptor(std::shared_ptr<HttpClient> refreshClient);

    QCoro::Task<HttpOutcome> onError(HttpClientError error) override;

private:
    QCoro::Task<HttpOutcome> handleUnauthorized(HttpClientError error);
    QCoro::Task<HttpOutcome> afterFailedRefresh(HttpClientError error, std::exception_ptr failure);
    static QCoro::Task<QString> refresh();
    // Sends the request again: a response resolves the waiting request, an error is passed on instead.
    static QCoro::Task<HttpOutcome> retry(std::shared_ptr<HttpClient> client, RequestOptions options);

    std::shared_ptr<HttpClient> _refreshClient;
    FailedRequestInterceptor _failedRequestReporter;
    SerialQueue _queue;
};
