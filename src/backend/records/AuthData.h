#pragma once

#include "Json.h"

// The token endpoint's answer, also the stored form of the token. Every key is required when reading.
struct AuthData {
    QString accessToken;
    qint64 expiresIn = 0;
    qint64 refreshExpiresIn = 0;
    QString refreshToken;
    QString tokenType;
    qint64 notBeforePolicy = 0;
    QString sessionState;
    QString scope;

    // Also registers both tokens with the log mask: from here on no log line shows them.
    static AuthData fromJson(const Json& json);
    Json toJson() const;
    // The JSON with both token values masked, for log lines.
    Json toMaskedJson() const;
};
