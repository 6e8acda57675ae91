#pragma once

#include "AppException.h"
#include "HttpMessages.h"

#include <optional>

// An API error: the backend answered with an error status. Built from the response by the error mapper.
class RequestException : public AppException {
public:
    RequestException(HttpResponse response, QString displayText, std::optional<QString> key);

    const HttpResponse& response() const { return _response; }
    int statusCode() const { return _response.statusCode; }
    // Text for the user.
    QString displayText() const { return _displayText; }
    // Machine key of the error.
    std::optional<QString> key() const { return _key; }

private:
    HttpResponse _response;
    QString _displayText;
    std::optional<QString> _key;
};
