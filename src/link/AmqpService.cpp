/*
 * Keeps one AMQP client connected and paces its reconnects with a single-shot timer. connect()
 * opens a channel; a failure there or an error signalled by the client reaches _handleError(),
 * which reports it and, if the service reconnects itself, starts _reconnect(). That closes what is
 * open and arms the timer, whose timeout calls connect() again. The coroutines can outlive a close
 * or the object itself, so after waiting they check a QPointer and _isClosed before touching
 * members.
 */
#include "AmqpService.h"

#include "AmqpLog.h"
#include "LinkTimings.h"

#include <QPointer>
#include <QRandomGenerator>

namespace {
QString identityOf(const AmqpClient& client)
{
    return client.identity();
}
} // namespace

AmqpService::AmqpService(AmqpSettings settings, QObject* parent) : QObject(parent)
{
    settings.connectionName = randomConnectionName(settings.connectionName);
    _client = std::make_unique<AmqpClient>(std::move(settings));
    QObject::connect(_client.get(), &AmqpClient::errorOccurred, this, &AmqpService::_handleError);
    _reconnectTimer.setSingleShot(true);
    QObject::connect(&_reconnectTimer, &QTimer::timeout, this, [this] {
        if (_pauseEndsSeries)
            _remainingBudget = seriesBudget;
        // Cleared before connecting; otherwise a failure of this connect would be skipped by
        // _reconnect() and the series would stop.
        _isReconnecting = false;
        [[maybe_unused]] auto running = connect(); // runs on by itself
    });
}

QString AmqpService::randomConnectionName(const QString& name)
{
    static const QString alphabet
        = QStringLiteral("AaBbCcDdEeFfGgHhIiJjKkLlMmNnOoPpQqRrSsTtUuVvWwXxYyZz1234567890");
    QString random;
    for (int i = 0; i < 8; ++i)
        random += alphabet.at(QRandomGenerator::global()->bounded(int(alphabet.size())));
    return random + QLatin1Char('_') + name;
}

QCoro::Task<> AmqpService::connect()
{
    amqpLog(
        QStringLiteral(" [*] AMQP запрошено подключение client[%1] reconnectAttempt[%2] оставшийсяБюджет[%3]")
            .arg(identityOf(*_client))
            .arg(_reconnectAttempt)
            .arg(_remainingBudget));
    QPointer<AmqpService> self(this);
    try {
        const int channel = co_await _client->openChannel();
        if (self && !_isClosed)
            _onClientConnectedAndChannelCreated(channel);
    } catch (const AmqpException& error) {
        if (self && !_isClosed)
            _handleError(error);
    }
}

QCoro::Task<> AmqpService::close()
{
    // Set before the first wait, so a connect or reconnect that is still suspended gives up when
    // it resumes instead of arming the timer again.
    _isClosed = true;
    ++_connectGeneration;
    _reconnectTimer.stop();
    _channel.reset();
    co_await _client->close();
}

void AmqpService::_onClientConnectedAndChannelCreated(int channel)
{
    _channel = channel;
    _remainingBudget = seriesBudget;
    _isReconnecting = false;
    _reconnectAttempt = 0;
    ++_connectGeneration;
    amqpLog(QStringLiteral("\x1b[32m AMQP client Connected channel[%1:%2]")
                .arg(identityOf(*_client))
                .arg(channel));
    // Called last, when the channel, the budget and the generation already describe the new
    // connection.
    if (onConnectedCallback)
        onConnectedCallback();
}

void AmqpService::_handleError(const AmqpException& exception)
{
    amqpWarning(QStringLiteral(" [*] Исключение AMQP %1 идетПереподключение[%2] оставшийсяБюджет[%3]")
                    .arg(exception.toString())
                    .arg(_isReconnecting ? QStringLiteral("true") : QStringLiteral("false"))
                    .arg(_remainingBudget));
    if (_isClosed)
        return;
    ++_connectGeneration;
    // The error callback may destroy this service, so the pointer is checked before any member is
    // read again.
    QPointer<AmqpService> self(this);
    if (onErrorCallback)
        onErrorCallback(exception);
    // A heartbeat failure needs no reconnect of its own here: the consumer's end starts the recovery.
    if (self && reconnectsItself && exception.kind() != AmqpException::Kind::Heartbeat) {
        [[maybe_unused]] auto running = _reconnect(); // runs on by itself
    }
}

QCoro::Task<> AmqpService::_reconnect()
{
    // Stays set through the closing and the timer wait, so further errors in that time are
    // reported but use up no budget.
    if (_isReconnecting) {
        amqpLog(QStringLiteral(" [*] Переподключение уже выполняется, пропускаем"));
        co_return;
    }
    _isReconnecting = true;
    _reconnectAttempt += 1;
    // From 5, the first four failures leave 4, 3, 2 and 1 and each leads to a short wait; the
    // fifth leaves 0 and leads to the long pause. The attempt number is not reset by the pause, so
    // the next failure is attempt 6 with budget 4.
    _remainingBudget -= 1;
    amqpLog(QStringLiteral(" [*] Попытка переподключения[%1] оставшийсяБюджет[%2]")
                .arg(_reconnectAttempt)
                .arg(_remainingBudget));
    QPointer<AmqpService> self(this);
    if (_remainingBudget != 0) {
        if (_channel) {
            try {
                // A failed close is only logged here and for the client below: the reconnect has
                // to go on even when the old connection cannot be shut down properly.
                co_await _client->closeChannel();
            } catch (const AmqpException& error) {
                amqpWarning(QStringLiteral(" [*] Не удалось закрыть канал во время переподключения: ")
                    + error.toString());
            }
            if (!self || _isClosed)
                co_return;
            _channel.reset();
        }
        try {
            co_await _client->close();
        } catch (const AmqpException& error) {
            amqpWarning(QStringLiteral(" [*] Не удалось закрыть клиент во время переподключения: ")
                + error.toString());
        }
        if (!self || _isClosed)
            co_return;
        if (onDisconnectedCallback)
            onDisconnectedCallback();
        // Checked once more because the disconnect callback may have closed or destroyed the
        // service.
        if (!self || _isClosed)
            co_return;
        _pauseEndsSeries = false;
        _reconnectTimer.start(linkTimings().amqpReconnectWait);
    } else {
        amqpLog(QStringLiteral(" [*] Серия попыток AMQP исчерпана; повтор через 1 минуту"));
        // Tells the timeout handler to refill the budget; without it the next failure would take
        // the budget to -1, and the pause would not be reached again.
        _pauseEndsSeries = true;
        _reconnectTimer.start(linkTimings().amqpSeriesPause);
    }
}
