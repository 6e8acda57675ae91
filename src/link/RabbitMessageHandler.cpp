#include "RabbitMessageHandler.h"

#include "AnyError.h"
#include "Config.h"
#include "CrashReporter.h"
#include "JsonDocument.h"
#include "LinkTimes.h"
#include "LinkTimings.h"
#include "Log.h"
#include "PingTaskHandler.h"
#include "SecretMask.h"
#include "ServiceAppContext.h"
#include "ServiceConnectionHealth.h"
#include "ServicePayloads.h"
#include "ServiceRegistry.h"
#include "ServiceTerminals.h"

#include <QRegularExpression>
#include <QStringBuilder>

#include <algorithm>
#include <string_view>

namespace {
// Contexts created further ahead of the local clock are not trusted.
constexpr qint64 futureToleranceSecs = 300;
// A context older than the last applied one by at most this much is still applied (the POS may send
// two updates almost at once and the broker does not keep their order).
constexpr qint64 unsortedToleranceMs = 10000;
// Bodies are logged up to this many characters.
constexpr qsizetype shownBodyChars = 4096;

QString orNull(const std::optional<QString>& text)
{
    return text.value_or(QStringLiteral("null"));
}

QString orNull(const std::optional<bool>& flag)
{
    return flag ? (*flag ? QStringLiteral("true") : QStringLiteral("false")) : QStringLiteral("null");
}

ServiceConnectionHealth& health()
{
    return service<ServiceConnectionHealth>();
}
} // namespace

std::shared_ptr<const RabbitMessageHandler::ReadMessage> RabbitMessageHandler::read(
    const QByteArray& body, qint64 droppedBodyBytes)
{
    auto read = std::make_shared<ReadMessage>();
    read->shownBody = shownBody(body);
    try {
        const qint64 size = std::max<qint64>(body.size(), droppedBodyBytes);
        if (size > maxBodyBytes)
            throw JsonParseError(
                QStringLiteral("message body of %1 bytes exceeds %2 bytes").arg(size).arg(maxBodyBytes));
        read->message = RabbitMessage::fromJson(JsonDocument::parse(body).root());
    } catch (...) {
        read->failure = std::current_exception();
    }
    return read;
}

AmqpBodyReader RabbitMessageHandler::bodyReader() const
{
    return [](const QByteArray& body) { return std::any(read(body)); };
}

void RabbitMessageHandler::onMessage(const AmqpMessage& message)
{
    using Read = std::shared_ptr<const ReadMessage>;
    if (const Read* ahead = std::any_cast<Read>(&message.readAhead); ahead && *ahead)
        handle(**ahead);
    else
        handle(*read(message.body, message.droppedBodyBytes));
}

void RabbitMessageHandler::onMessage(const QByteArray& body)
{
    handle(*read(body));
}

// Everything that depends on the display's state runs here, on the GUI thread, one message after the
// other; a body that could not be read fails here, in its turn, like any other failure.
void RabbitMessageHandler::handle(const ReadMessage& read)
{
    logD(QStringLiteral("Received ") % read.shownBody);
    health().markRabbitMessageReceived();
    try {
        if (read.failure)
            std::rethrow_exception(read.failure);
        apply(*read.message);
    } catch (...) {
        const AnyError error = AnyError::current();
        logE(QStringLiteral("Failed decode payload [") + read.shownBody + QLatin1Char(']'), error.toString());
        health().markRabbitDecodeError(error.toString());
        reportException(error.typeName(), error.toString(),
            error.stackTrace().isEmpty() ? currentStackTrace() : error.stackTrace());
    }
}

void RabbitMessageHandler::apply(const RabbitMessage& message)
{
    QString messageTerminalId;
    QString messageComponentKey;
    if (message.task) {
        messageTerminalId = message.task->terminalId;
        messageComponentKey = message.task->componentKey;
    } else if (message.config) {
        messageTerminalId = message.config->terminalId;
        messageComponentKey = message.config->key;
    }
    ServiceTerminals& terminals = service<ServiceTerminals>();
    const QString ownComponentKey = service<Config>().componentKey();
    if ((!message.task && !message.config) || messageTerminalId != terminals.terminalId()
        || messageComponentKey != ownComponentKey) {
        logT(QStringLiteral("Игнор сообщения: не совпали terminalId или componentKey messageTerminalId[")
            + messageTerminalId + QStringLiteral("] expectedTerminalId[") + terminals.terminalId()
            + QStringLiteral("] messageComponentKey[") + messageComponentKey
            + QStringLiteral("] expectedComponentKey[") + ownComponentKey + QLatin1Char(']'));
        health().markRabbitIgnored(QString::fromUtf8(ignoredWrongAddress));
        return;
    }

    if (message.config) {
        terminals.updateConfig(message.config->data);
    } else if (message.task->isGsUpdateContext()) {
        applyContext(*message.task);
    } else if (message.task->isGuestScreenPing()) {
        // Completing the task goes on after this message; the handler catches its own failures.
        [[maybe_unused]] auto completing = service<PingTaskHandler>().handle(*message.task);
    } else {
        logT(QStringLiteral("Игнор rabbit-сообщения с неподдерживаемым методом method[") + message.method
            + QLatin1Char(']'));
        health().markRabbitIgnored(QString::fromUtf8(ignoredUnsupportedMethod));
    }
}

void RabbitMessageHandler::applyContext(const CreateTaskData& task)
{
    const std::optional<QString>& contextTerminalId = task.context.terminalId;
    const std::optional<RootPayload>& pairing = service<ServicePayloads>().data();
    const std::optional<QString> pairedTerminalId
        = pairing ? std::optional(pairing->payload.connection.terminalId) : std::nullopt;
    if (!pairedTerminalId || pairedTerminalId != contextTerminalId) {
        logI(QStringLiteral("Игнор сообщения от другого терминала. messageTerminalId[") + task.terminalId
            + QStringLiteral("] contextTerminalId[") + orNull(contextTerminalId)
            + QStringLiteral("] payloadTerminalId[") + orNull(pairedTerminalId) + QLatin1Char(']'));
        health().markRabbitIgnored(QString::fromUtf8(ignoredOtherTerminal));
        return;
    }

    // The clock is read once per message and times are compared as instants in milliseconds: every reading
    // of the local time and every comparison with one converts it anew.
    const QDateTime now = linkNow();
    const qint64 latestTrustedMs = now.toMSecsSinceEpoch() + futureToleranceSecs * 1000;
    std::optional<QDateTime> prev = _prevCreatedAt;
    const std::optional<QDateTime>& created = task.createdAt;
    const qint64 createdMs = created ? created->toMSecsSinceEpoch() : 0;
    if (prev && prev->toMSecsSinceEpoch() > latestTrustedMs) {
        logE(QStringLiteral("Сброс некорректного prevCreatedAt из будущего prevCreatedAt[")
            + linktimes::plainText(prev) + QStringLiteral("] now[") + linktimes::plainText(now)
            + QLatin1Char(']'));
        prev.reset();
        _prevCreatedAt.reset();
    }
    if (created && createdMs > latestTrustedMs) {
        logE(QStringLiteral("Игнор сообщения с подозрительным createdAt из будущего newCreatedAt[")
            + linktimes::plainText(created) + QStringLiteral("] now[") + linktimes::plainText(now)
            + QLatin1Char(']'));
        health().markRabbitIgnored(QString::fromUtf8(ignoredFromFuture));
        return;
    }
    const qint64 deltaMs = prev && created ? prev->toMSecsSinceEpoch() - createdMs : 0;
    if (deltaMs > 0) {
        const QString times = QStringLiteral("prevCreatedAt[") + linktimes::plainText(prev)
            + QStringLiteral("] newCreatedAt[") + linktimes::plainText(created) + QStringLiteral("] deltaMs[")
            + QString::number(deltaMs) + QLatin1Char(']');
        if (deltaMs > unsortedToleranceMs) {
            logI(QStringLiteral("Игнор старого сообщения. ") + times);
            health().markRabbitIgnored(QString::fromUtf8(ignoredOld));
            return;
        }
        logI(QStringLiteral("Принимаем слегка несортированное сообщение ") + times);
    }
    if (!created)
        logI(QStringLiteral("Применяем контекст без createdAt prevCreatedAt[") + linktimes::plainText(prev)
            + QStringLiteral("] contextTerminalId[") + orNull(contextTerminalId) + QLatin1Char(']'));
    _prevCreatedAt = created;

    const AppContext& context = task.context;
    logI(QStringLiteral("Применяем app context createdAt[") % linktimes::plainText(created)
        % QStringLiteral("] currentPosScreen[") % orNull(context.currentPosScreen)
        % QStringLiteral("] orderOpened[") % orNull(context.orderOpened) % QStringLiteral("] orderId[")
        % (context.order ? context.order->id : QStringLiteral("null")) % QStringLiteral("] orderNumber[")
        % orNull(context.order ? context.order->number : std::nullopt) % QLatin1Char(']'));
    service<ServiceAppContext>().setContext(context);
    service<ServiceTerminals>().updateSubscribedAt(now);
    health().markContextUpdated(created, now);
}

QString RabbitMessageHandler::shownBody(const QByteArray& body)
{
    // The settings PIN of a configuration update is too short for the process-wide secret mask.
    static const QRegularExpression pin(
        QStringLiteral(R"(("settings_pin"\s*:\s*)("(?:[^"\\]|\\.)*"|[-+.\dEe]+))"));
    const QByteArrayView shown = QByteArrayView(body).first(std::min(body.size(), shownBodyChars));
    QString text = QString::fromUtf8(shown);
    // Looked for with the standard library's search, which skips ahead with memchr: Qt's own search of a
    // short text hashes every byte, a tenth of the AMQP worker's time per context in a burst.
    constexpr std::string_view pinKey("settings_pin");
    if (std::string_view(shown.data(), static_cast<std::size_t>(shown.size())).find(pinKey)
        != std::string_view::npos)
        text.replace(pin, QStringLiteral(R"(\1"%1")").arg(QLatin1String(SecretMask::mask)));
    if (body.size() > shownBodyChars)
        text += QStringLiteral("… [%1 bytes]").arg(body.size());
    return text;
}
