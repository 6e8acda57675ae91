#pragma once

#include "HttpMessages.h"

// Masks credentials and the guest's personal data in what is written to logs, crash reports and the
// debug data viewer: the "Authorization" header and, at any depth of a body, the values of "password",
// "access_token", "refresh_token" and "settings_pin" (whatever their type), and of the guest's
// "phoneNumber" and "cardNumber" (all but their last two digits). Values the process learns at run time
// are also masked by SecretMask; this covers the moment before they are known (a token response is
// logged before it is read, a context before it is applied) and values too short for SecretMask (the
// four digits of the settings PIN). Code that logs a record holding one of these keys logs
// masked(record.toJson()).
namespace sensitive {

bool isSecretKey(const QString& key);
// "phoneNumber", "cardNumber" (in any letter case).
bool isGuestDataKey(const QString& key);
// A key of either kind, as it may stand in a JSON text.
const QList<QByteArray>& maskedKeys();
// The mask of a guest's phone or card number: the mask and the number's last two digits when it has at
// least six, else the mask alone; an empty text stays empty.
QString maskedGuestNumber(const QString& number);
Json masked(Json value);
HttpHeaders masked(const HttpHeaders& headers);

// The text form of a body for logs: JSON for documents and forms (fields as an object), "null" for none.
QString bodyText(const RequestBody& body);
// The text form of a decoded response body: a text stays itself, "null" for none, JSON otherwise.
QString bodyText(const Json& data);
// "{name: value, ...}" of the request headers.
QString headersMapText(const HttpHeaders& headers);

} // namespace sensitive
