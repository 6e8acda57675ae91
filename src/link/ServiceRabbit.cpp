/*
 * Keeps one broker client consuming the display's queue and brings the link back after a loss.
 * startListen drops the old client, creates a new one and waits on a shared outcome, which
 * succeeds once the consumer is up and fails on a client error or in stopListen. Errors and ended
 * consumers lead to _recover, which asks the session to connect and subscribe again; a failed
 * attempt waits on a back-off timer. The object or the client may go away during a co_await, so
 * code that goes on to use them first checks a QPointer or _isCurrent.
 */
#include "ServiceRabbit.h"

#include "AnyError.h"
#include "BrokerHealthMarks.h"
#include "BusMessageHandler.h"
#include "LinkTimings.h"
#include "Log.h"
#include "ServiceRegistry.h"
#include "TerminalLinkSession.h"

#include <QCoroTimer>
#include <QPointer>

#include <algorithm>
#include <utility>

namespace {
template <class T>
T* registered()
{
    ServiceRegistry& registry = ServiceRegistry::instance();
    return registry.isRegistered<T>() ? &registry.get<T>() : nullptr;
}

QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// PendingOperation is used here with a bool result, so the void task is wrapped to yield true; an
// exception of the task passes through the co_await to whoever waits.
QCoro::Task<bool> asBool(QCoro::Task<> task)
{
    co_await std::move(task);
    co_return true;
}
} // namespace

// Both timers fire once and run the same step. The link is checked when the timer fires, not when
// it is set, because it may have come up in between.
ServiceRabbit::ServiceRabbit(BrokerLinkPeers peers) : _peers(peers)
{
    _recoverRetryTimer.setSingleShot(true);
    _disconnectRecoverTimer.setSingleShot(true);
    const auto recoverIfStillDown = [this] {
        if (!_isDisposed && !_isConnected) {
            [[maybe_unused]] auto running = _recover();
        }
    };
    connect(&_recoverRetryTimer, &QTimer::timeout, this, recoverIfStillDown);
    connect(&_disconnectRecoverTimer, &QTimer::timeout, this, recoverIfStillDown);
}

ServiceRabbit::~ServiceRabbit() = default;

// A peer given at construction wins. The registry is asked on each call, so a service registered
// later is still found, and the result is null when neither has one.
TerminalLinkSession* ServiceRabbit::_session() const
{
    return _peers.session ? _peers.session : registered<TerminalLinkSession>();
}

BusMessageHandler* ServiceRabbit::_handler() const
{
    return _peers.handler ? _peers.handler : registered<BusMessageHandler>();
}

BrokerHealthMarks* ServiceRabbit::_health() const
{
    return _peers.health ? _peers.health : registered<BrokerHealthMarks>();
}

void ServiceRabbit::_forgetPrevCreatedAt() const
{
    if (auto* handler = _handler())
        handler->forgetPrevCreatedAt();
}

// Text that does not parse as an int, the empty string included, gives the standard AMQP port:
// "5671" stays 5671, while "" and "abc" become 5672.
AmqpSettings ServiceRabbit::connectionSettings(const RabbitMQConfig& config)
{
    AmqpSettings settings;
    settings.host = config.host;
    bool isNumber = false;
    const int port = config.port.toInt(&isNumber);
    settings.port = isNumber ? port : 5672;
    settings.virtualHost = config.vhost;
    settings.user = config.user;
    settings.password = config.password;
    settings.connectionName = QString::fromLatin1(componentKey);
    settings.waitBetweenTries = linkTimings().amqpConnectTryWait;
    settings.maxBodyBytes = BusMessageHandler::maxBodyBytes;
    return settings;
}

// Doubles from 2 and stops at 60: n = 0 gives 1 << 1 = 2, n = 4 gives 1 << 5 = 32, and n = 5 would
// give 64, so from there on the cap is returned without shifting.
int ServiceRabbit::recoverRetrySteps(int n)
{
    // 2^(n+1) without overflowing for large n.
    return n >= 5 ? 60 : std::clamp(1 << (n + 1), 2, 60);
}

QCoro::Task<> ServiceRabbit::startListen(RabbitMQConfig config)
{
    if (_startListenFuture) {
        logI(QStringLiteral("Rabbit startListen: ожидаем завершение предыдущего"));
        // A copy, because the first caller resets the member when the start ends. The config of
        // this second call is not used; it shares the outcome of the running start.
        const PendingOperation<bool> running = *_startListenFuture;
        co_await running.result();
        co_return;
    }
    const PendingOperation<bool> running(asBool(_startListenImpl(std::move(config))));
    _startListenFuture = running;
    QPointer<ServiceRabbit> self(this);
    try {
        co_await running.result();
    } catch (...) {
        // Reset on failure too, or later calls would join the finished start and get its old error
        // instead of starting anew.
        if (self)
            _startListenFuture.reset();
        throw;
    }
    if (self)
        _startListenFuture.reset();
}

QCoro::Task<> ServiceRabbit::_startListenImpl(RabbitMQConfig config)
{
    _rabbitMqConfig = config;
    logI(QStringLiteral("Rabbit startListen запрошен host[%1] port[%2] vhost[%3] user[%4]")
             .arg(config.host, config.port, config.vhost, config.user));
    _listenGeneration += 1;
    QPointer<ServiceRabbit> self(this);
    // Comes before the new outcome is stored in _pendingStart: stopListen fails whatever start is
    // pending there, and would fail this one.
    co_await stopListen();
    if (!self)
        co_return;
    _forgetPrevCreatedAt();

    _amqp = std::make_unique<AmqpService>(connectionSettings(config));
    AmqpService* amqp = _amqp.get();
    if (auto* handler = _handler())
        amqp->client().setBodyReader(handler->bodyReader());
    auto start = std::make_shared<AmqpOutcome<bool>>();
    _pendingStart = start;
    QCoro::Task<bool> started = AmqpOutcome<bool>::waitFor(start);

    // The recovery series below is the one way back after a failure: the client's own reconnects would only
    // double the broker's connects, and the recovery replaces the client anyway.
    amqp->reconnectsItself = false;
    // Installed for the life of this client: a later error recovers again.
    amqp->onConnectedCallback = [this, amqp = QPointer<AmqpService>(amqp), start] {
        [[maybe_unused]] auto running = _setUpAfterConnect(amqp, start);
    };
    // onError runs first, so the loss is noted or a recovery scheduled before the waiting start
    // fails. Once the start has settled, only that part has an effect.
    amqp->onErrorCallback = [this, start](const AmqpException& exception) {
        onError(exception);
        if (!start->isSettled())
            start->fail(std::make_exception_ptr(exception));
    };
    connect(&amqp->client(), &AmqpClient::messageReceived, this, &ServiceRabbit::onMessage);
    connect(&amqp->client(), &AmqpClient::consumerEnded, this, &ServiceRabbit::_onConsumerEnded);

    [[maybe_unused]] auto connecting = amqp->connect();
    co_await std::move(started);
}

QCoro::Task<> ServiceRabbit::_setUpAfterConnect(
    QPointer<AmqpService> amqp, std::shared_ptr<AmqpOutcome<bool>> start)
{
    QPointer<ServiceRabbit> self(this);
    // Taken before the delay, so that a connect that was overtaken while waiting no longer matches
    // in _isCurrent.
    const int connectGeneration = amqp->connectGeneration();
    co_await QCoro::sleepFor(linkTimings().consumerSetupDelay);
    // A client replaced or closed meanwhile, or a connect that failed during the delay, sets up nothing:
    // its start was failed by stopListen or by the error, which also took care of the recovery.
    if (!self || !_isCurrent(amqp, connectGeneration))
        co_return;
    try {
        if (co_await onConnected(amqp, connectGeneration) && !start->isSettled())
            start->succeed(true);
    } catch (...) {
        if (!start->isSettled())
            start->fail(std::current_exception());
        // The connection may be fine while the consumer is not: without a recovery the link would stay
        // down until the next ping validation. A client closed meanwhile was closed on purpose.
        if (self && amqp && amqp == _amqp.get()) {
            _isConnected = false;
            _scheduleRecoverFromDisconnect();
        }
    }
}

bool ServiceRabbit::_isCurrent(const QPointer<AmqpService>& amqp, int connectGeneration) const
{
    return amqp && amqp == _amqp.get() && amqp->connectGeneration() == connectGeneration;
}

// Shuts down in an order that lets nothing restart: the timers stop, the generation moves on so an
// old consumer's end is ignored, the waiting start fails, and only then does the client close. An
// error of the close is logged and not passed on, so a new start can follow.
QCoro::Task<> ServiceRabbit::stopListen()
{
    logI(QStringLiteral("Rabbit stopListen запрошен isConnected[%1]").arg(boolText(_isConnected)));
    if (auto* health = _health())
        health->markRabbitDisconnected();
    _recoverRetryTimer.stop();
    _disconnectRecoverTimer.stop();
    _listenGeneration += 1;
    _failPendingStart(std::make_exception_ptr(
        AmqpException(AmqpException::Kind::Connection, QStringLiteral("Отключено от AMQP сервера."))));
    // The client goes away with its reconnect series: nothing of it may connect again later.
    std::unique_ptr<AmqpService> amqp = std::move(_amqp);
    // What a client still delivers while it closes is no longer listened to.
    if (amqp)
        QObject::disconnect(&amqp->client(), nullptr, this, nullptr);
    if (_rabbitMqConfig && amqp) {
        QPointer<ServiceRabbit> self(this);
        try {
            // _amqp is already empty during this wait, so a set-up still running for the old
            // client fails _isCurrent and stops.
            co_await amqp->close();
        } catch (...) {
            logE(QStringLiteral("Rabbit stopListen: ошибка закрытия AMQP client"),
                AnyError::current().toString());
        }
        if (!self)
            co_return;
    }
    _isConnected = false;
}

void ServiceRabbit::_failPendingStart(std::exception_ptr error)
{
    if (auto start = _pendingStart.lock(); start && !start->isSettled())
        start->fail(std::move(error));
    _pendingStart.reset();
}

QString ServiceRabbit::_clientAndChannel() const
{
    const QString client = _amqp ? _amqp->client().identity() : QStringLiteral("null");
    const QString channel = _amqp && _amqp->channel()
        ? client + QLatin1Char(':') + QString::number(*_amqp->channel())
        : QStringLiteral("null");
    return QStringLiteral("client: %1, channel: %2").arg(client, channel);
}

// For terminal id "t1" the queue is "t1-guest-screen-app". Throws without a session, since no name
// can be built.
QString ServiceRabbit::_queueName() const
{
    auto* session = _session();
    if (!session)
        throw std::logic_error("no terminal session registered: the queue name is unknown");
    return session->terminalId() + QLatin1Char('-') + QString::fromLatin1(componentKey);
}

QCoro::Task<bool> ServiceRabbit::onConnected(QPointer<AmqpService> amqp, int connectGeneration)
{
    logI(QStringLiteral("Подключено к AMQP серверу. ") + _clientAndChannel());
    if (auto* health = _health())
        health->markRabbitConnected();
    QPointer<ServiceRabbit> self(this);
    // Checked after each co_await below, as the client may be replaced during any of them. self is
    // tested first so that a destroyed object is not touched.
    const auto stillCurrent = [&] { return self && _isCurrent(amqp, connectGeneration); };
    try {
        if (!amqp)
            throw AmqpException(AmqpException::Kind::Fatal, QStringLiteral("no broker client"));
        const QString queue = _queueName();
        if (!amqp->channel()) {
            logI(QStringLiteral("Missing channel"));
            const int channel = co_await amqp->client().openChannel();
            if (!stillCurrent())
                co_return false;
            amqp->setChannel(channel);
            logI(QStringLiteral("onChannel ") + amqp->client().identity() + QLatin1Char(':')
                + QString::number(channel));
        }
        const QString channel
            = amqp->client().identity() + QLatin1Char(':') + QString::number(*amqp->channel());
        co_await amqp->client().declareQueuePassive(queue);
        if (!stillCurrent())
            co_return false;
        logI(QStringLiteral("onQueue Channel %1 name %2").arg(channel, queue));
        co_await amqp->client().consume(queue, queue);
        if (!stillCurrent())
            co_return false;
        // Ties the consumer to this generation. On a first start the counter goes to 1 in
        // _startListenImpl, 2 in stopListen and 3 here; a later stopListen makes it 4, so the end
        // of consumer 3 is ignored.
        _listenGeneration += 1;
        _consumerGeneration = _listenGeneration;
        logI(QStringLiteral("onConsumer Channel %1 queue %2").arg(channel, queue));
    } catch (...) {
        logE(QStringLiteral("Error: ") + AnyError::current().toString());
        throw;
    }
    // Only a running consumer makes the link connected and ends the recovery series.
    _isConnected = true;
    _recoverAttempt = 0;
    _recoverRetryTimer.stop();
    _disconnectRecoverTimer.stop();
    co_return true;
}

void ServiceRabbit::_onConsumerEnded()
{
    if (_consumerGeneration != _listenGeneration)
        return;
    _consumerGeneration = -1;
    QString queue;
    // The name serves only the log, so a missing session must not stop the recovery.
    try {
        queue = _queueName();
    } catch (const std::logic_error&) {
    }
    logI(QStringLiteral("Rabbit consumer завершен queue[%1]").arg(queue));
    if (auto* health = _health())
        health->markRabbitDisconnected();
    // Has to come before the recovery: _scheduleRecoverRetry does nothing while _isConnected is
    // true, so a failed attempt would get no retry.
    _loseLink();
    [[maybe_unused]] auto running = recoverConnection();
}

bool ServiceRabbit::_loseLink()
{
    const bool wasConnected = _isConnected;
    _isConnected = false;
    if (wasConnected)
        logI(QStringLiteral("Отключено от AMQP сервера. ") + _clientAndChannel());
    return wasConnected;
}

void ServiceRabbit::onError(const AmqpException& exception)
{
    logE(QStringLiteral("An error occurred: %1 %2").arg(exception.toString(), _clientAndChannel()));
    auto* health = _health();
    if (health)
        health->markRabbitError(exception.toString());
    // _loseLink stands first in the condition so that the link is marked down even without a
    // health service.
    if (_loseLink() && health)
        health->markRabbitDisconnected();
    _scheduleRecoverFromDisconnect();
}

void ServiceRabbit::_scheduleRecoverFromDisconnect()
{
    if (_isDisposed)
        return;
    if (_isRecovering) {
        _lossDuringRecovery = true;
        return;
    }
    // A recovery is already on its way (the first loss's, or the back-off's next retry): a further loss
    // only joins it. Restarting the wait here made every error of a failing connect a fresh series.
    if (_recoverRetryTimer.isActive() || _disconnectRecoverTimer.isActive())
        return;
    _disconnectRecoverTimer.start(jittered(linkTimings().recoverAfterDisconnect, linkTimings().recoverJitter));
}

QCoro::Task<> ServiceRabbit::recoverConnection()
{
    // Asked for from outside the series (a failed ping validation, the consumer's end): a recovery that
    // already waits for its turn is the one to run, so that the back-off holds.
    if (_recoverRetryTimer.isActive() || _disconnectRecoverTimer.isActive()) {
        logI(QStringLiteral("Rabbit recoverConnection: восстановление уже запланировано"));
        co_return;
    }
    co_await _recover();
}

QCoro::Task<> ServiceRabbit::_recover()
{
    if (_isDisposed)
        co_return;
    if (_isRecovering) {
        _lossDuringRecovery = true;
        co_return;
    }
    _isRecovering = true;
    _lossDuringRecovery = false;
    QPointer<ServiceRabbit> self(this);
    try {
        logI(QStringLiteral("Rabbit recoverConnection: HTTP connect + subscribe"));
        _forgetPrevCreatedAt();
        auto* session = _session();
        if (!session)
            throw std::logic_error("no terminal session registered");
        // In ServiceTerminals this step ends with startListen, so it succeeds only once the
        // consumer is up; subscribing follows it, so contexts sent after the subscription find a
        // listener.
        co_await session->sendConnectForRecovery();
        if (!self)
            co_return;
        co_await session->sendSubscribeForRecovery();
        if (!self)
            co_return;
        _recoverAttempt = 0;
        _recoverRetryTimer.stop();
    } catch (...) {
        if (!self)
            co_return;
        logE(QStringLiteral("Rabbit recoverConnection: ошибка"), AnyError::current().toString());
        _isRecovering = false;
        _lossDuringRecovery = false;
        _scheduleRecoverRetry();
        co_return;
    }
    // Cleared first: while it is set, _scheduleRecoverFromDisconnect would only note the loss
    // again and start no timer.
    _isRecovering = false;
    // A consumer that ended or a connection lost while this recovery ran (the queue deleted once the
    // new consumer was up, say) would otherwise wait for the next ping validation, minutes later.
    if (std::exchange(_lossDuringRecovery, false))
        _scheduleRecoverFromDisconnect();
}

// Counts one failed attempt and waits longer up to the cap: the first failure has n = 0 and waits
// 2 back-off steps, the fourth has n = 3 and waits 16, before jitter. Nothing is scheduled when
// the link is up or a retry already waits.
void ServiceRabbit::_scheduleRecoverRetry()
{
    if (_isDisposed || _isConnected || _recoverRetryTimer.isActive())
        return;
    const int n = _recoverAttempt;
    _recoverAttempt = n + 1;
    const int steps = recoverRetrySteps(n);
    logI(QStringLiteral("Rabbit recoverConnection: планируем повтор attempt[%1] delaySec[%2]")
             .arg(n + 1)
             .arg(steps));
    const LinkTimings timings = linkTimings();
    _recoverRetryTimer.start(jittered(steps * timings.recoverBackoffStep, timings.recoverJitter));
}

void ServiceRabbit::onMessage(const AmqpMessage& message)
{
    if (auto* handler = _handler())
        handler->onMessage(message);
    else
        logD(QStringLiteral("Received ") + message.bodyText());
}

QCoro::Task<> ServiceRabbit::onDispose()
{
    // Set before the awaited stop, so a loss reported while the client closes schedules nothing.
    _isDisposed = true;
    _recoverRetryTimer.stop();
    _disconnectRecoverTimer.stop();
    co_await stopListen();
}
