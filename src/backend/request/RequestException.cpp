/*
 * Builds the technical message from the text and key before both are moved into the fields; a
 * missing key reads as "null".
 */
#include "RequestException.h"

RequestException::RequestException(HttpResponse response, QString displayText, std::optional<QString> key)
    : AppException(QStringLiteral("RequestException"),
        QStringLiteral("RequestException displayText[%1] key[%2]")
            .arg(displayText, key.value_or(QStringLiteral("null"))))
    , _response(std::move(response))
    , _displayText(std::move(displayText))
    , _key(std::move(key))
{
}
