#pragma once

#include "HttpClientError.h"
#include "HttpMessages.h"

#include <QCoroTask>

#include <variant>

// What an error hook decides: a response resolves the request, an error is passed on.
using HttpOutcome = std::variant<HttpResponse, HttpClientError>;

// One link of an HTTP client's chain. The client runs the request hooks in chain order before sending,
// then the response hooks or the error hooks in chain order. Every hook passes its input on unchanged
// unless it overrides the hook.
class HttpInterceptor {
public:
    virtual ~HttpInterceptor() = default;

    // Returns the options to send; may throw HttpClientError to fail the request.
    virtual QCoro::Task<RequestOptions> onRequest(RequestOptions options) { co_return options; }
    // Returns the response to pass on; may throw HttpClientError to turn it into an error.
    virtual QCoro::Task<HttpResponse> onResponse(HttpResponse response) { co_return response; }
    // Returns the error to pass on, or a response that resolves the request (later hooks are skipped).
    virtual QCoro::Task<HttpOutcome> onError(HttpClientError error) { co_return error; }
};
