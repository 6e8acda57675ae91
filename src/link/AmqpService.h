#pragma once

#include "AmqpClient.h"

#include <QCoroTask>
#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

// One broker client with its own reconnect series: a failed connect is retried four times 1.5 s apart,
// then after a one-minute pause a fresh series starts. A successful connect resets the series. ServiceRabbit
// owns exactly one at a time and closes it before it makes the next, so there is never a second client;
// it recovers the whole link itself and switches the client's own series off (reconnectsItself).
class AmqpService : public QObject {
    Q_OBJECT

public:
    static constexpr int seriesBudget = 5;

    // A new client with the settings; its connection name is replaced by a random one.
    explicit AmqpService(AmqpSettings settings, QObject* parent = nullptr);

    AmqpClient& client() { return *_client; }
    std::optional<int> channel() const { return _channel; }
    void setChannel(int channel) { _channel = channel; }
    int remainingBudget() const { return _remainingBudget; }
    bool isReconnecting() const { return _isReconnecting; }
    int reconnectAttempt() const { return _reconnectAttempt; }
    // Changes with every connect, every failure and the close: work begun for one connect (the consumer
    // set-up after the connect delay) compares it and does nothing once it has changed.
    int connectGeneration() const { return _connectGeneration; }

    // false: a failure is only reported, and the owner decides when to connect again.
    bool reconnectsItself = true;

    std::function<void()> onConnectedCallback;
    std::function<void()> onDisconnectedCallback;
    std::function<void(const AmqpException&)> onErrorCallback;

    // Opens the client's channel; a failure goes to the error handling (and may start a reconnect).
    QCoro::Task<> connect();
    // Closes the client; no reconnect runs afterwards.
    QCoro::Task<> close();

    // 8 characters of the alphabet "AaBb...Zz1234567890", "_" and the name.
    static QString randomConnectionName(const QString& name);

private:
    void _onClientConnectedAndChannelCreated(int channel);
    void _handleError(const AmqpException& exception);
    QCoro::Task<> _reconnect();
    QString _state() const;

    std::unique_ptr<AmqpClient> _client;
    std::optional<int> _channel;
    int _remainingBudget = seriesBudget;
    bool _isReconnecting = false;
    int _reconnectAttempt = 0;
    int _connectGeneration = 0;
    bool _isClosed = false;
    // The pending reconnect comes after the pause that ends a series: it starts a fresh budget.
    bool _pauseEndsSeries = false;
    QTimer _reconnectTimer;
};
