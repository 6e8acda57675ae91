#pragma once

#include "AppException.h"
#include "HttpMessages.h"

#include <optional>

// The HTTP client's failure: the request got no answer (time-out, connection refused, ...) or an answer
// with a status outside 200-299 ("bad response", which carries the response).
class HttpClientError : public AppException {
public:
    enum class Kind { Timeout, ConnectionError, BadResponse, Unknown };

    HttpClientError(RequestOptions requestOptions, Kind kind, QString message,
        std::optional<HttpResponse> response = std::nullopt);

    const RequestOptions& requestOptions() const { return _requestOptions; }
    const std::optional<HttpResponse>& response() const { return _response; }
    Kind kind() const { return _kind; }
    QString message() const { return _message; }
    std::optional<int> statusCode() const;

    static QString kindName(Kind kind);

    // Whether a crash report was made for this failure already (it is made once).
    bool isReported() const { return _isReported; }
    void markReported() { _isReported = true; }

private:
    RequestOptions _requestOptions;
    Kind _kind;
    QString _message;
    std::optional<HttpResponse> _response;
    bool _isReported = false;
};
