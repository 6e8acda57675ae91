#pragma once

#include "AuthData.h"
#include "SerialQueue.h"

#include <QCoroTask>

#include <optional>

// Holds the display's access token: restores it at start, answers whether one is present, fetches a new
// one with the technical account, and forgets it (with the pairing) when the backend rejects it.
class ServiceAuth {
public:
    static constexpr auto keyStorageAuthData = "ServiceAuth.keyStorageAuthData";

    // Reads the stored record; a record that cannot be read is removed.
    void init();
    void setAuthData(std::optional<AuthData> data);
    const std::optional<AuthData>& authData() const { return _authData; }
    // "Bearer " and the access token; absent without a token record.
    std::optional<QString> bearerHeader() const;

    // True when the access token, or else the refresh token, is not empty.
    bool isContainsToken() const;
    // Asks the identity provider for a new token and keeps it. Fails with the token request's error.
    QCoro::Task<AuthData> getNewToken(bool showProgress);
    void clear();
    // Forgets the token and the pairing.
    void clearApp();

    // Token renewals after a 401 take turns here, one at a time for every client.
    SerialQueue& renewalQueue() { return _renewalQueue; }

private:
    std::optional<AuthData> _authData;
    SerialQueue _renewalQueue;
};
