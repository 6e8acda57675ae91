/*
 * Checks for an empty body before parsing, so that this failure gets its own message.
 */
#include "RestResponse.h"

Json responseObject(const HttpResponse& response)
{
    if (response.rawBody.isEmpty())
        throw JsonParseError(QStringLiteral("The response has no body"));
    Json body = json::parse(response.rawBody);
    json::requireObject(body, "response body");
    return body;
}
