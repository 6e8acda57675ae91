#pragma once

#include <QByteArray>
#include <QString>

#include <amqp.h>

// The simulator's own connection to the broker, with the administrator account: synchronous rabbitmq-c
// calls with short time-outs (loopback only; a publish waits for the broker's confirm, a few ms). It connects on first use and again after a failure, so a
// restarted broker is picked up by the next call.
class BrokerConnection {
public:
    BrokerConnection(QString host, int port, QString user, QString password);
    ~BrokerConnection();
    BrokerConnection(const BrokerConnection&) = delete;
    BrokerConnection& operator=(const BrokerConnection&) = delete;

    enum class Published { routed, unroutable, failed };

    // Each returns false with the reason in lastError() when it fails.
    bool declareQueue(const QString& name); // durable, kept when its consumers go
    bool deleteQueue(const QString& name);
    // Through the default exchange, mandatory, and confirmed by the broker: a message for a queue that does
    // not exist comes back unroutable instead of counting as delivered.
    Published publish(const QString& queue, const QByteArray& body);
    QString lastError() const { return _lastError; }

private:
    bool ensureOpen();
    // Waits for the broker's confirm of the message just published (and its return, if unroutable).
    Published awaitConfirm(const QString& queue);
    bool check(const amqp_rpc_reply_t& reply, const QString& what);
    void close();

    QString _host;
    int _port;
    QString _user;
    QString _password;
    amqp_connection_state_t _connection = nullptr;
    QString _lastError;
};
