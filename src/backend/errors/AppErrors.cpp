/*
 * Composes each error's text once, in its constructor; messages are escaped in that text but kept
 * unescaped in the member.
 */
#include "AppErrors.h"

#include "Json.h"

QString quotedEscaped(const QString& text)
{
    // A JSON string has the wanted form: say "hi" becomes "say \"hi\"".
    return json::dump(Json(text.toStdString()));
}

ApiUnknownError::ApiUnknownError(const QString& message)
    : AppException(
        QStringLiteral("ApiUnknownError"), QStringLiteral("Unknown error: ") + quotedEscaped(message))
    , _message(message)
{
}

// No message gives the bare name, while an empty one gives FailedSubscribeError: "".
FailedSubscribeError::FailedSubscribeError(std::optional<QString> message)
    : AppException(QStringLiteral("FailedSubscribeError"),
        message ? QStringLiteral("FailedSubscribeError: ") + quotedEscaped(*message)
                : QStringLiteral("FailedSubscribeError"))
    , _message(std::move(message))
{
}

RequestSkipped::RequestSkipped() : AppException(QStringLiteral("RequestSkipped"), QStringLiteral("Was Skip"))
{
}
