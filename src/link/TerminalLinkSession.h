#pragma once

#include <QCoroTask>
#include <QString>

// What the broker service needs from the terminal session. ServiceTerminals implements it; the link
// registration makes it available in the service registry as TerminalLinkSession.
class TerminalLinkSession {
public:
    virtual ~TerminalLinkSession() = default;

    // The display's own terminal id; its queue is this id + "-" + "guest-screen-app".
    virtual QString terminalId() const = 0;
    // The recovery's HTTP connect: without progress dialog and without default error alerts. It fetches
    // fresh broker credentials and restarts listening; fails when either fails.
    virtual QCoro::Task<> sendConnectForRecovery() = 0;
    // The recovery's subscription: source "rabbit_reconnect", the subscription loop restarted on success,
    // no default error alerts. Fails when the subscription fails.
    virtual QCoro::Task<> sendSubscribeForRecovery() = 0;
};
