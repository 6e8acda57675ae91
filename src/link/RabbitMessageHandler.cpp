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
#include "SensitiveData.h"
#include "ServiceAppContext.h"
#include "ServiceConnectionHealth.h"
#include "ServicePayloads.h"
#include "ServiceRegistry.h"
#include "ServiceTerminals.h"

#include <QStringBuilder>

#include <algorithm>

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
    try {
        const qint64 size = std::max<qint64>(body.size(), droppedBodyBytes);
        if (size > maxBodyBytes)
            throw JsonParseError(
                QStringLiteral("message body of %1 bytes exceeds %2 bytes").arg(size).arg(maxBodyBytes));
        const JsonDocument document = JsonDocument::parse(body);
        read->shownBody = shownBody(document.root(), body);
        read->message = RabbitMessage::fromJson(document.root());
    } catch (...) {
        read->failure = std::current_exception();
        if (read->shownBody.isNull())
            read->shownBody = shownUnreadBody(body);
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

QString RabbitMessageHandler::shownBody(const JsonNode& root, const QByteArray& body)
{
    // Masked in the values as read, so that an escaped key, a PIN of another type than text, or one
    // beyond the shown length are masked too. A message without such a key is shown as it came.
    const QString text
        = hasMaskedKey(root) ? json::dump(sensitive::masked(root.toJson())) : QString::fromUtf8(body);
    if (text.size() <= shownBodyChars)
        return text;
    return text.first(shownBodyChars) + QStringLiteral("… [%1 bytes]").arg(body.size());
}

QString RabbitMessageHandler::shownUnreadBody(const QByteArray& body)
{
    // Without a reading, a masked key is recognised only by its text: everything from the first one on
    // is left out, and from the first escape too, behind which a key may hide.
    qsizetype shownBytes = std::min(body.size(), shownBodyChars);
    bool masked = false;
    const QByteArray lower = body.first(shownBytes).toLower();
    const auto cutAt = [&](const QByteArray& text) {
        if (const qsizetype at = lower.indexOf(text.toLower()); at >= 0 && at < shownBytes) {
            shownBytes = at;
            masked = true;
        }
    };
    for (const QByteArray& key : sensitive::maskedKeys())
        cutAt(key);
    cutAt(QByteArrayLiteral("\\u"));
    QString text = QString::fromUtf8(body.first(shownBytes));
    if (masked)
        text += QLatin1String(SecretMask::mask);
    if (shownBytes < body.size())
        text += QStringLiteral("… [%1 bytes]").arg(body.size());
    return text;
}

bool RabbitMessageHandler::hasMaskedKey(const JsonNode& value)
{
    if (!value.is_object() && !value.is_array())
        return false;
    for (const JsonNode& member : value) {
        if (value.is_object()) {
            const QString key
                = QString::fromUtf8(member.key().data(), static_cast<qsizetype>(member.key().size()));
            if (sensitive::isSecretKey(key) || sensitive::isGuestDataKey(key))
                return true;
        }
        if (hasMaskedKey(member))
            return true;
    }
    return false;
}
