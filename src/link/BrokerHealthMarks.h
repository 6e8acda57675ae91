#pragma once

#include <QString>

// The marks the broker service leaves with the connection health monitor, which implements this and is
// registered in the service registry as BrokerHealthMarks.
class BrokerHealthMarks {
public:
    virtual ~BrokerHealthMarks() = default;

    virtual void markRabbitConnected() = 0;
    virtual void markRabbitDisconnected() = 0;
    virtual void markRabbitError(const QString& error) = 0;
};
