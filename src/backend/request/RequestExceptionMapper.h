#pragma once

#include "RequestException.h"

// Turns an error response into a RequestException.
class RequestExceptionMapperBase {
public:
    virtual ~RequestExceptionMapperBase() = default;
    virtual RequestException instanceException(const HttpResponse& response) const = 0;
};

// The backend's error bodies: the text for the user is "error" or else "detail", the key is "error_code"
// or else the whole body's text.
class RequestExceptionMapper : public RequestExceptionMapperBase {
public:
    // Shown when the body names no error.
    explicit RequestExceptionMapper(QString unknownErrorText);

    RequestException instanceException(const HttpResponse& response) const override;

    static std::optional<QString> getErrorKey(const Json& body);
    static std::optional<QString> getApiErrorMessages(const Json& body);

private:
    QString _unknownErrorText;
};
