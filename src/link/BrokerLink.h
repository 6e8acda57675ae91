#pragma once

#include "ConnectRecords.h"

#include <QCoroTask>

// What the terminal session needs from the broker connection. The broker service implements it and is
// registered under this type too, so the session and the broker service do not include each other.
class BrokerLink {
public:
    virtual ~BrokerLink() = default;

    // Listens with the broker account of a connect answer; completes once the display consumes its
    // queue, fails when the broker reports an error or a disconnect first.
    virtual QCoro::Task<> startListen(RabbitMQConfig config) = 0;
    // Closes the consumer and its client: nothing they deliver is handled afterwards, and no pending
    // recovery retry runs.
    virtual QCoro::Task<> stopListen() = 0;
    // The consumer is set up.
    virtual bool isConnected() const = 0;
    // Connects over HTTP, listens and subscribes anew; retries by itself with back-off.
    virtual QCoro::Task<> recoverConnection() = 0;
};
