/*
 * Reports server errors through its own FailedRequestInterceptor, then passes the error on with
 * its reported flag set.
 */
#include "CrashIntegrationInterceptor.h"

CrashIntegrationInterceptor::CrashIntegrationInterceptor()
    : _reporter(FailedRequestInterceptor::Capture::Small, FailedRequestInterceptor::Capture::Small)
{
}

bool CrashIntegrationInterceptor::isReportedFailure(const HttpClientError& error)
{
    const std::optional<int> status = error.statusCode();
    return status && *status >= 500 && *status < 600;
}

QCoro::Task<HttpOutcome> CrashIntegrationInterceptor::onError(HttpClientError error)
{
    if (isReportedFailure(error) && !error.isReported()) {
        _reporter.onError(error);
        // Set only after the call above, because _reporter skips an error that already carries the
        // flag.
        error.markReported();
    }
    co_return error;
}
