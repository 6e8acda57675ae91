#pragma once

#include "Json.h"

// The token endpoint's answer, also the stored form of the token. Every key is required when reading.
struct AuthData {
    static constexpr auto secretOwner = "AuthData";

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
    // The log mask holds the tokens of the latest record (and those of the one before): registering a
    // record lets the older tokens go, so renewals do not grow the mask.
    void registerSecrets() const;
    // The record is gone: its tokens stop being masked at the next registration.
    static void forgetSecrets();
    Json toJson() const;
    // The JSON with both token values masked, for log lines.
    Json toMaskedJson() const;
};
