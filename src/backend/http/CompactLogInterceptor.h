#pragma once

#include "HttpInterceptor.h"

// One log line per request, response and error, with credentials masked. Also holds back responses of
// chosen requests, a debug aid to try the display with a slow backend.
class CompactLogInterceptor : public HttpInterceptor {
public:
    // Written by the debug settings only: responses whose request URI contains slowRequestsUrl (in any
    // letter case) are held back slowRequestsMs milliseconds. Empty or 0: nothing is held back.
    static inline QString slowRequestsUrl;
    static inline int slowRequestsMs = 0;

    QCoro::Task<RequestOptions> onRequest(RequestOptions options) override;
    QCoro::Task<HttpResponse> onResponse(HttpResponse response) override;
    QCoro::Task<HttpOutcome> onError(HttpClientError error) override;

    // "name: value, value; name: value" of the response headers.
    static QString responseHeadersText(const HttpHeaders& headers);
    static bool isSlowedDown(const RequestOptions& options);
};
