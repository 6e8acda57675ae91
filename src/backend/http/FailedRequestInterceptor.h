#pragma once

#include "HttpClientError.h"

#include <QVariantMap>

// Turns a failed request into a crash report: an error without response as an exception, an error
// response as an event with the request, the response and tags. How much of the bodies is captured is
// chosen per reporter. Credentials are masked as in the log.
class FailedRequestInterceptor {
public:
    enum class Capture { Never, Small, Medium, Always };

    // The type name of the reports' mechanism (the HTTP integration of the crash reporting).
    static constexpr auto mechanismType = "http.client";

    FailedRequestInterceptor(Capture requestBodies, Capture responseBodies);

    // Does nothing for a failure that was reported already (by the crash integration of its chain).
    void onError(const HttpClientError& error) const;

    // The extra data of the crash event of an error response.
    QVariantMap eventData(const HttpClientError& error) const;
    // Whether a body text of this length is captured at the level.
    static bool allows(Capture level, qsizetype length);

private:
    std::optional<QString> captured(Capture level, std::optional<QString> text) const;

    Capture _requestBodies;
    Capture _responseBodies;
};
