#pragma once

#include "AppException.h"

#include <optional>

// A backend operation failed without a more specific error; the message names the operation.
class ApiUnknownError : public AppException {
public:
    explicit ApiUnknownError(const QString& message);
    QString message() const { return _message; }

private:
    QString _message;
};

// A subscription task of the terminal session did not succeed.
class FailedSubscribeError : public AppException {
public:
    explicit FailedSubscribeError(std::optional<QString> message = std::nullopt);
    std::optional<QString> message() const { return _message; }

private:
    std::optional<QString> _message;
};

// The request was cancelled by the user (through the progress view) while it ran.
class RequestSkipped : public AppException {
public:
    RequestSkipped();
};

// The text in double quotes, with quotes, backslashes and control characters escaped.
QString quotedEscaped(const QString& text);
