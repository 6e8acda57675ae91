#pragma once

#include "AnyError.h"
#include "FailedRequestInterceptor.h"
#include "HttpClient.h"

#include <memory>

// Renews the token once when a token-protected service answers 401, and repeats the request with the new
// token. 401s are handled one at a time across all clients: a 401 that waited while another request
// renewed the token is simply repeated with the new token, so simultaneous 401s cause a single token
// request.
//
// When the renewal fails, the 401 is passed on only if the identity provider refused the account (a 4xx
// answer other than 408 and 429, which only ask to come back later): then the login is of no further
// use and the request's policy forgets it with the pairing.
// Any other failure (no answer, a server error, an unreadable answer) is a passing outage: it is passed
// on as an error without response, which the request sorts as a network error, and token and pairing
// stay.
class RefreshTokenInterceptor : public HttpInterceptor {
public:
    // refreshClient repeats requests; it has no token renewal of its own.
    explicit RefreshTokenInterceptor(std::shared_ptr<HttpClient> refreshClient);

    QCoro::Task<HttpOutcome> onError(HttpClientError error) override;

private:
    QCoro::Task<HttpOutcome> handleUnauthorized(HttpClientError error);
    QCoro::Task<HttpOutcome> afterFailedRefresh(HttpClientError error, std::exception_ptr failure);
    static QCoro::Task<QString> refresh();
    // The status of the identity provider's answer, when the renewal got one.
    static std::optional<int> answerStatus(const AnyError& refreshError);
    static bool isAccountRefused(const AnyError& refreshError);
    // The error the waiting request gets when the renewal could not be done for now.
    static HttpClientError renewalUnavailable(
        const HttpClientError& unauthorized, const AnyError& refreshError);
    // Sends the request again: a response resolves the waiting request, an error is passed on instead.
    static QCoro::Task<HttpOutcome> retry(std::shared_ptr<HttpClient> client, RequestOptions options);

    std::shared_ptr<HttpClient> _refreshClient;
    FailedRequestInterceptor _failedRequestReporter;
};
