#pragma once

#include "Json.h"

#include <QHash>
#include <QString>

#include <chrono>

// Access tokens issued by the token endpoint. A token works until its lifetime runs out or until
// expireAll(); nothing else about it is checked.
class TokenStore {
public:
    explicit TokenStore(std::chrono::seconds lifetime);

    // A new token record in the token endpoint's answer form (the eight keys, in order).
    Json issue();
    bool isValid(const QString& accessToken) const;
    void expireAll();

private:
    using Clock = std::chrono::steady_clock;
    void forgetExpired();

    std::chrono::seconds _lifetime;
    QHash<QString, Clock::time_point> _expiryByToken;
};
