/*
 * Combines kind and message into the exception's text, such as "HttpClientError [timeout]:
 * message", and derives the status from the stored response.
 */
#include "HttpClientError.h"

#include "CrashReporter.h"

// The base class is initialised first, so its text is formatted before message is moved into
// _message.
HttpClientError::HttpClientError(
    RequestOptions requestOptions, Kind kind, QString message, std::optional<HttpResponse> response)
    : AppException(QStringLiteral("HttpClientError"),
        QStringLiteral("HttpClientError [%1]: %2").arg(kindName(kind), message), currentStackTrace())
    , _requestOptions(std::move(requestOptions))
    , _kind(kind)
    , _message(std::move(message))
    , _response(std::move(response))
{
}

std::optional<int> HttpClientError::statusCode() const
{
    // Without an answer the status is absent, not 0.
    return _response ? std::optional<int>(_response->statusCode) : std::nullopt;
}

QString HttpClientError::kindName(Kind kind)
{
    switch (kind) {
    case Kind::Timeout:
        return QStringLiteral("timeout");
    case Kind::ConnectionError:
        return QStringLiteral("connection error");
    case Kind::BadResponse:
        return QStringLiteral("bad response");
    case Kind::Unknown:
        break;
    }
    return QStringLiteral("unknown");
}
