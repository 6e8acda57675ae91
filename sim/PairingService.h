#pragma once

#include "PosTerminalProfile.h"
#include "Router.h"

#include <QHash>

#include <chrono>

class TokenStore;

// The pairing payload service: codes issued through the admin API, each naming a POS terminal.
class PairingService {
public:
    PairingService(const TokenStore& tokens, const PosTerminalProfile& pos);

    void registerRoutes(Router& router);
    // Admin: a new code for the default POS terminal, with any profile field overridden by the request
    // ("code", "lifetime_s" and the profile keys). Answers {"code", "seconds_left", "payload"}.
    Json issueCode(const Json& request);
    void clear();

private:
    using Clock = std::chrono::steady_clock;
    struct Code {
        Json payload;
        Clock::time_point expiresAt;
    };
    HttpReply payload(const QString& code) const;
    QString newCode() const;
    static qint64 secondsLeft(const Code& code);

    const TokenStore& _tokens;
    const PosTerminalProfile& _pos;
    QHash<QString, Code> _codes;
};
