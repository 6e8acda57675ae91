#pragma once

#include "AnyError.h"
#include "AppErrors.h"
#include "RequestException.h"

#include <optional>

// The outcome of one send of a request: the result, or exactly one kind of failure.
template <class T>
struct ResponseDetails {
    std::optional<T> data;
    // No HTTP response: connection refused, time-out, a response that could not be read, ...
    std::optional<AnyError> networkError;
    // An HTTP error response, mapped.
    std::optional<RequestException> apiError;
    // Anything else: a failure while handling the outcome, or RequestSkipped for a cancelled request.
    std::optional<AnyError> unknownError;
    bool isError = false;

    static ResponseDetails result(T value) { return {std::move(value), {}, {}, {}, false}; }
    static ResponseDetails network(AnyError error) { return {{}, std::move(error), {}, {}, true}; }
    static ResponseDetails api(RequestException error) { return {{}, {}, std::move(error), {}, true}; }
    static ResponseDetails unknown(AnyError error) { return {{}, {}, {}, std::move(error), true}; }

    // The failure a service hands on: the API error, else the network error, else the other error,
    // else ApiUnknownError with the operation's message.
    std::exception_ptr failure(const QString& fallbackMessage) const
    {
        if (apiError)
            return std::make_exception_ptr(*apiError);
        if (networkError)
            return networkError->exception();
        if (unknownError)
            return unknownError->exception();
        return std::make_exception_ptr(ApiUnknownError(fallbackMessage));
    }

    QString toString() const
    {
        if (!isError)
            return QStringLiteral("ResponseDetails(isError: false)");
        QString text = QStringLiteral("ResponseDetails(isError: true");
        if (networkError)
            text += QStringLiteral(", networkError: ") + networkError->toString();
        if (apiError)
            text += QStringLiteral(", apiError: ") + apiError->toString();
        if (unknownError)
            text += QStringLiteral(", unknownError: ") + unknownError->toString();
        return text + QLatin1Char(')');
    }
};
