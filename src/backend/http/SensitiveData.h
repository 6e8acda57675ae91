#pragma once

#include "HttpMessages.h"

// Masks credentials in what the HTTP layer writes to logs and crash reports: the "Authorization" header
// and, at any depth of a body, the values of "password", "access_token", "refresh_token" and "settings_pin".
// Values the process learns at run time are also masked by SecretMask; this covers the moment before they are
// known (a token response is logged before it is read).
namespace sensitive {

bool isSecretKey(const QString& key);
Json masked(Json value);
HttpHeaders masked(const HttpHeaders& headers);

// The text form of a body for logs: JSON for documents and forms (fields as an object), "null" for none.
QString bodyText(const RequestBody& body);
// The text form of a decoded response body: a text stays itself, "null" for none, JSON otherwise.
QString bodyText(const Json& data);
// "{name: value, ...}" of the request headers.
QString headersMapText(const HttpHeaders& headers);

} // namespace sensitive
