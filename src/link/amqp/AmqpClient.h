#pragma once

#include "AmqpException.h"
#include "AmqpMessage.h"
#include "AmqpSettings.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>

class AmqpConnectionWorker;
class QThread;

// An AMQP 0-9-1 client on rabbitmq-c. One worker thread owns the connection; every operation is a task
// awaited on the GUI thread, and everything the broker does (a delivery, a failure, the end of the
// consumer) arrives on the GUI thread as a queued signal. Nothing touches the network until a channel is
// requested. After close() the client can connect again.
class AmqpClient : public QObject {
    Q_OBJECT

public:
    explicit AmqpClient(AmqpSettings settings, QObject* parent = nullptr);
    // Closes the connection and ends the worker thread.
    ~AmqpClient() override;

    const AmqpSettings& settings() const { return _settings; }
    // A short stable text that tells clients apart in logs.
    QString identity() const;

    // Connects when needed (the settings' tries and waits), then opens the channel; its number.
    // Fails with a ConnectionFailed, Connection or Channel AmqpException.
    QCoro::Task<int> openChannel();
    // Passive: fails with a channel error when the queue does not exist.
    QCoro::Task<> declareQueuePassive(QString name);
    // Automatic acknowledgement, not exclusive; deliveries arrive as messageReceived.
    QCoro::Task<> consume(QString queue, QString consumerTag);
    // Every body delivered from now on is read by the reader on the worker thread before it is handed
    // over (AmqpMessage::readAhead): a burst is read there while the GUI thread handles what came before.
    void setBodyReader(AmqpBodyReader reader);
    QCoro::Task<> closeChannel();
    QCoro::Task<> close();

signals:
    // Every connection or channel failure outside openChannel, sorted by kind.
    void errorOccurred(const AmqpException& error);
    void messageReceived(const AmqpMessage& message);
    void consumerEnded(const QString& consumerTag);

private:
    AmqpSettings _settings;
    QThread* _thread;
    QPointer<AmqpConnectionWorker> _worker;
};
