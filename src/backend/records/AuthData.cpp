/*
 * Converts the token record from and to JSON and keeps the log mask in step with it. Reading
 * registers both tokens under one owner name, the same name forgetSecrets uses to withdraw them.
 * toJson writes the real tokens under the keys fromJson requires, so its output can be stored and
 * read back; log lines take toMaskedJson.
 */
#include "AuthData.h"

#include "JsonRequired.h"
#include "SecretMask.h"

AuthData AuthData::fromJson(const Json& json)
{
    json::requireObject(json, "AuthData");
    AuthData data;
    data.accessToken = json::requireString(json, "access_token");
    data.expiresIn = json::requireInt(json, "expires_in");
    data.refreshExpiresIn = json::requireInt(json, "refresh_expires_in");
    data.refreshToken = json::requireString(json, "refresh_token");
    data.tokenType = json::requireString(json, "token_type");
    data.notBeforePolicy = json::requireInt(json, "not-before-policy");
    data.sessionState = json::requireString(json, "session_state");
    data.scope = json::requireString(json, "scope");
    // Comes after the last read: a missing key throws before this point, and a rejected answer
    // leaves the mask's current tokens in place.
    data.registerSecrets();
    return data;
}

Json AuthData::toJson() const
{
    return Json{{"access_token", accessToken.toStdString()}, {"expires_in", expiresIn},
        {"refresh_expires_in", refreshExpiresIn}, {"refresh_token", refreshToken.toStdString()},
        {"token_type", tokenType.toStdString()}, {"not-before-policy", notBeforePolicy},
        {"session_state", sessionState.toStdString()}, {"scope", scope.toStdString()}};
}

void AuthData::registerSecrets() const
{
    SecretMask::replace(QLatin1String(secretOwner), {accessToken, refreshToken});
}

void AuthData::forgetSecrets()
{
    SecretMask::replace(QLatin1String(secretOwner), {});
}

Json AuthData::toMaskedJson() const
{
    Json json = toJson();
    json["access_token"] = SecretMask::mask;
    json["refresh_token"] = SecretMask::mask;
    return json;
}
