#pragma once

#include "FailedRequestInterceptor.h"
#include "HttpInterceptor.h"

// The crash reporting's link in every client chain. It sits where the chain puts it, so it sees only
// the failures that the links before it did not resolve (a 401 that the token renewal repaired never
// reaches it). Its rule: an answer with a server error status (500-599) is reported as a failed request,
// with bodies up to the small limit and credentials masked. Each failure is reported once, however
// many chains it passes (a repeat's failure passes the repeating client and the original one).
class CrashIntegrationInterceptor : public HttpInterceptor {
public:
    CrashIntegrationInterceptor();

    QCoro::Task<HttpOutcome> onError(HttpClientError error) override;

    static bool isReportedFailure(const HttpClientError& error);

private:
    FailedRequestInterceptor _reporter;
};
