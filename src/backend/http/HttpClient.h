#pragma once

#include "HttpInterceptor.h"

#include <QCoroTask>
#include <QNetworkAccessManager>

#include <chrono>
#include <memory>

// An HTTP client with a chain of interceptors over one QNetworkAccessManager. A status outside 200-299
// fails the request with an HttpClientError of kind "bad response" that carries the response. Redirects
// are never followed: they are such an answer too.
class HttpClient {
public:
    // The time-out aborts a request when no byte has moved for that long: it bounds connecting, sending
    // and receiving alike.
    explicit HttpClient(std::chrono::milliseconds timeout);

    void append(std::shared_ptr<HttpInterceptor> interceptor);
    void insertFront(std::shared_ptr<HttpInterceptor> interceptor);
    const QList<std::shared_ptr<HttpInterceptor>>& interceptors() const { return _interceptors; }

    // Runs the chain and sends; throws HttpClientError when the request fails.
    QCoro::Task<HttpResponse> fetch(RequestOptions options);

private:
    static QCoro::Task<HttpOutcome> transmit(std::shared_ptr<QNetworkAccessManager> network,
        RequestOptions options, std::chrono::milliseconds timeout);

    // Shared with the requests in flight, so a reply never outlives its manager.
    std::shared_ptr<QNetworkAccessManager> _network;
    std::chrono::milliseconds _timeout;
    QList<std::shared_ptr<HttpInterceptor>> _interceptors;
};
