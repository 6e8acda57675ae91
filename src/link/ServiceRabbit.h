#pragma once

#include "AmqpOutcome.h"
#include "AmqpService.h"
#include "BrokerLink.h"
#include "ConnectRecords.h"
#include "PendingOperation.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <memory>
#include <optional>

// Listens to the display's queue on the broker: starts and stops the broker client, sets up the queue and
// the consumer whenever the client connects, hands every delivery to the BusMessageHandler, and recovers
// the whole link (HTTP connect, broker, subscription) after a disconnect or a consumer failure, with
// exponential back-off. Guards: one start at a time (a second caller joins the running one), one recovery
// series at a time (a loss while a recovery runs or waits is only noted), the listen generation, which
// makes events of a replaced client or consumer do nothing, and the client's connect generation, which
// makes a consumer set-up of a failed connect do nothing.
class BrokerHealthMarks;
class BusMessageHandler;
class TerminalLinkSession;

// The services a broker listener works with. One left out is looked up in the service registry when it is
// needed, as the product does; a simulation of many displays in one process gives each listener its own.
struct BrokerLinkPeers {
    TerminalLinkSession* session = nullptr;
    BusMessageHandler* handler = nullptr;
    BrokerHealthMarks* health = nullptr;
};

class ServiceRabbit : public QObject, public BrokerLink {
    Q_OBJECT

public:
    static constexpr auto componentKey = "guest-screen-app";

    explicit ServiceRabbit(BrokerLinkPeers peers = {});
    ~ServiceRabbit() override;

    // The consumer is set up.
    bool isConnected() const override { return _isConnected; }
    bool isRecovering() const { return _isRecovering; }
    int listenGeneration() const { return _listenGeneration; }
    int recoverAttempt() const { return _recoverAttempt; }
    const std::optional<RabbitMQConfig>& rabbitMqConfig() const { return _rabbitMqConfig; }
    // The current broker client with its reconnect series, if any.
    AmqpService* amqpService() const { return _amqp.get(); }

    // Completes when the consumer is set up; fails when the broker reports an error or a disconnect
    // first. A call while a start runs waits for that start (and its outcome) instead.
    QCoro::Task<> startListen(RabbitMQConfig config) override;
    QCoro::Task<> stopListen() override;
    // Sets up the queue and the consumer for one connect of the client; false when that connect is gone
    // meanwhile (nothing was set up). The link is connected once the consumer is up.
    QCoro::Task<bool> onConnected(QPointer<AmqpService> amqp, int connectGeneration);
    void onError(const AmqpException& exception);
    // HTTP connect + subscribe; also started by the ping validation. Joins a recovery already scheduled.
    QCoro::Task<> recoverConnection() override;
    void onMessage(const AmqpMessage& message);
    QCoro::Task<> onDispose();

    // The client settings for a broker account: port 5672 when "port" is not a number.
    static AmqpSettings connectionSettings(const RabbitMQConfig& config);
    // The wait before recover retry number n + 1 (n = retries scheduled before), in back-off steps:
    // 2, 4, 8, 16, 32, then 60.
    static int recoverRetrySteps(int n);

private:
    QCoro::Task<> _startListenImpl(RabbitMQConfig config);
    // One step of the recovery series: HTTP connect + subscribe, a retry scheduled when it fails.
    QCoro::Task<> _recover();
    QCoro::Task<> _setUpAfterConnect(QPointer<AmqpService> amqp, std::shared_ptr<AmqpOutcome<bool>> start);
    bool _isCurrent(const QPointer<AmqpService>& amqp, int connectGeneration) const;
    void _onConsumerEnded();
    void _scheduleRecoverFromDisconnect();
    void _scheduleRecoverRetry();
    void _failPendingStart(std::exception_ptr error);
    QString _clientAndChannel() const;
    TerminalLinkSession* _session() const;
    BusMessageHandler* _handler() const;
    BrokerHealthMarks* _health() const;
    // Marks the link down; the loss of a working link is told once ("Отключено от AMQP сервера."), by
    // whichever comes first, the client's error or the consumer's end (the client no longer reconnects
    // by itself, whose reconnect used to tell it). True when the link was up.
    bool _loseLink();
    void _forgetPrevCreatedAt() const;
    QString _queueName() const;

    BrokerLinkPeers _peers;
    bool _isConnected = false;
    std::optional<RabbitMQConfig> _rabbitMqConfig;
    bool _isRecovering = false;
    // A loss was reported while a recovery ran; it is handled once that recovery ends.
    bool _lossDuringRecovery = false;
    int _listenGeneration = 0;
    // The generation the running consumer was set up in; its end matters only while that is current.
    int _consumerGeneration = -1;
    int _recoverAttempt = 0;
    bool _isDisposed = false;
    QTimer _recoverRetryTimer;
    QTimer _disconnectRecoverTimer;
    std::optional<PendingOperation<bool>> _startListenFuture;
    // The completer of the running start, failed when listening stops under it.
    std::weak_ptr<AmqpOutcome<bool>> _pendingStart;
    std::unique_ptr<AmqpService> _amqp;
};
