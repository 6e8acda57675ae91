#pragma once

#include "AmqpException.h"
#include "AmqpMessage.h"
#include "AmqpOutcome.h"
#include "AmqpSettings.h"

#include <QObject>
#include <QTimer>

#include <amqp.h>

#include <atomic>

class QSocketNotifier;

// Owns one rabbitmq-c connection on the client's worker thread. The thread waits in its event loop, so a
// command is taken up at once; a turn (consume without waiting, as long as the library holds frames)
// runs when the socket has data, after a command that read more than its answer, and at least every
// quarter second: rabbitmq-c does nothing in the background and sends and checks heartbeats only inside
// its own calls, so these turns keep heartbeats going and notice a silently dead connection.
//
// Failures are reported once: an operation that fails settles its outcome with the failure; a channel or
// connection failure of declare or consume, and every failure while no operation runs, also reaches
// errorOccurred. Opening a channel reports only through its outcome (the caller handles it).
// Logging goes through logLine as well: this thread never writes a log line itself.
class AmqpConnectionWorker : public QObject {
    Q_OBJECT

public:
    explicit AmqpConnectionWorker(AmqpSettings settings, QObject* parent = nullptr);
    ~AmqpConnectionWorker() override;

    // Worker thread only. Each settles its outcome.
    void openChannel(std::shared_ptr<AmqpOutcome<int>> outcome);
    void declareQueuePassive(QString name, std::shared_ptr<AmqpOutcome<bool>> outcome);
    void consume(QString queue, QString consumerTag, std::shared_ptr<AmqpOutcome<bool>> outcome);
    void closeChannel(std::shared_ptr<AmqpOutcome<bool>> outcome);
    void closeConnection(std::shared_ptr<AmqpOutcome<bool>> outcome);
    void setBodyReader(AmqpBodyReader reader) { _bodyReader = std::move(reader); }

    // Any thread: cuts short a connect in progress, its socket connect and the waits between its tries (the
    // client is closing or going away). A connect asked for afterwards clears it first.
    void interrupt() { _interrupted = true; }
    void clearInterrupt() { _interrupted = false; }

signals:
    void errorOccurred(const AmqpException& error);
    // Deliveries in order, a few at a time: one queued event for several messages of a burst instead of
    // one each, yet soon enough that the GUI thread handles them while the next ones are read.
    void messagesReceived(const QList<AmqpMessage>& messages);
    // The consumer is gone: cancelled by the broker, or its channel or connection closed.
    void consumerEnded(const QString& consumerTag);
    // A line for the "AMQP" log; written on the GUI thread, since message handlers need not be thread-safe.
    void logLine(const QString& text, bool isWarning);

private:
    void connectWithTries();
    void connectOnce();
    void watchSocket();
    bool holdsUnreadFrames() const;
    void turnAfterCommand();
    void poll();
    bool deliverNext(const timeval& timeout);
    bool readContent(amqp_channel_t channel, AmqpMessage& message);
    bool nextContentFrame(amqp_channel_t channel, uint8_t type, amqp_frame_t& frame);
    void handleFrameOutsideDelivery(const amqp_frame_t& frame);
    // The connection failed with a library status: the consumer ends, the connection is dropped.
    void loseConnection(int status);
    void requireOpen(int channel) const;
    void runOperation(const std::function<void()>& work, std::exception_ptr* failure);
    // Sorts a failed reply; a server close is acknowledged and the channel or connection forgotten.
    AmqpException failureOf(const amqp_rpc_reply_t& reply, const QString& what);
    void lose(const AmqpException& error);
    void flushDeliveries();
    void endConsumer();
    void teardown();

    AmqpSettings _settings;
    amqp_connection_state_t _connection = nullptr;
    int _channel = 0;
    QString _consumerTag;
    QList<AmqpMessage> _deliveries; // of the running turn, not yet handed over
    AmqpBodyReader _bodyReader;
    QSocketNotifier* _socketNotifier = nullptr; // while connected
    QTimer* _heartbeatTurns;
    QTimer* _nextTurn;
    std::atomic<bool> _interrupted{false};
};
