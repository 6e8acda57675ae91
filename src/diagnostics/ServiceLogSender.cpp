/*
 * Turns buffered log events into JSON pushes and decides from each answer which of them leave the
 * buffer. A single-shot timer starts sendLogs, which drops stale events, takes a snapshot, posts
 * it and hands the outcome to one of three handlers. Each handler restarts the timer, and without
 * that no further push would come. addLog can change the buffer while a reply is awaited, so sent
 * events are removed by id and not by position. Nothing is sent by the timer until init has
 * started it.
 */
#include "ServiceLogSender.h"

#include "Log.h"
#include "ServiceAppContext.h"
#include "ServiceRegistry.h"
#include "TerminalLinkSession.h"

#include <QCoroNetworkReply>
#include <QDateTime>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QScopeGuard>

#include <algorithm>

namespace {
qint64 nanosecondsSinceEpoch(std::chrono::system_clock::time_point time)
{
    // The clock value is cut to whole microseconds first, so the last three digits are zeros:
    // 1.123456789 s becomes 1123456 µs and then 1123456000 ns.
    return std::chrono::duration_cast<std::chrono::microseconds>(time.time_since_epoch()).count() * 1000;
}

QString timeText(std::chrono::system_clock::time_point time)
{
    return QDateTime::fromMSecsSinceEpoch(
        std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count(), Qt::UTC)
        .toString(Qt::ISODate);
}
} // namespace

ServiceLogSender::ServiceLogSender(LokiSettings settings, LabelSource labels)
    : _settings(std::move(settings)), _labels(std::move(labels))
{
    _timer.setSingleShot(true);
    // The task starts running at once, and dropping its handle does not cancel it. The timer is a
    // member, so it cannot fire with a captured sender that is already gone.
    QObject::connect(&_timer, &QTimer::timeout, [this] { [[maybe_unused]] auto push = sendLogs(); });
}

void ServiceLogSender::init()
{
    // The first push comes one full interval after this call, not at once.
    updateTimer();
}

// The oldest event may be dropped here while it is part of a running push; the push works on its
// own snapshot, and _removeSent skips ids it no longer finds.
void ServiceLogSender::addLog(const LogEvent& event)
{
    while (_buffer.size() > maxBufferedEvents)
        _buffer.removeFirst();
    _buffer.append({_nextId++, event});
}

void ServiceLogSender::updateTimer()
{
    _timer.stop();
    _timer.start(_settings.interval);
}

QCoro::Task<> ServiceLogSender::sendLogs()
{
    _sending = true;
    const auto finished = qScopeGuard([this] { _sending = false; });
    _removeOldLogs();
    // Events logged during the co_await below go into _buffer only, so they are not part of this
    // push and wait for the next one.
    const QList<Buffered> snapshot = _buffer;
    QList<LogEvent> events;
    events.reserve(snapshot.size());
    for (const Buffered& buffered : snapshot)
        events.append(buffered.event);

    // An empty failure text means success. The status stays 0 when no HTTP answer came or an
    // exception was thrown, and 0 is never a final rejection, so the events are kept.
    QString failure;
    int status = 0;
    try {
        QNetworkRequest request{QUrl(_settings.pushUrl)};
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        request.setRawHeader("X-Scope-OrgID", tenant);
        request.setRawHeader("Authorization",
            "Basic " + (_settings.user + QLatin1Char(':') + _settings.password).toUtf8().toBase64());
        // The credentials must not travel to another address.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        // In milliseconds. A reply that never finished would also keep the handlers from running,
        // and with them the restart of the single-shot timer.
        request.setTransferTimeout(30000);
        const QByteArray body = QByteArray::fromStdString(getBody(events).dump());
        QNetworkReply* reply = _network.post(request, body);
        const auto release = qScopeGuard([reply] { reply->deleteLater(); });
        co_await reply;
        const QVariant code = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        status = code.toInt();
        // Without a status code there was no HTTP answer, so the network error text is used. A
        // redirect is not followed and counts as a failure too: 302 does not begin with 2, and its
        // batch stays buffered.
        if (!code.isValid())
            failure = reply->errorString();
        else if (!code.toString().startsWith(QLatin1Char('2')))
            failure = QStringLiteral("Ошибка отправки логов код(%1) [%2]")
                          .arg(code.toString(), QString::fromUtf8(reply->read(maxAnswerBytes)));
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    }
    if (failure.isEmpty())
        onSuccessLogSend(snapshot);
    else if (isFinalRejection(status, failure))
        onRejectedLogSend(snapshot, failure);
    else
        onErrorLogSend(failure);
}

bool ServiceLogSender::isFinalRejection(int status, const QString& failure)
{
    // A "too far behind" answer names what the server will take: the older events are dropped and the
    // rest is sent again.
    if (failure.contains(QLatin1String("too far behind")) && _parseOldestAcceptableTimestamp(failure))
        return false;
    // For example 401 is final and drops the batch, while 408, 429, 503 and 0 leave it for the
    // next interval. A "too far behind" answer with status 400 whose time cannot be read also ends
    // here as final.
    return status >= 400 && status < 500 && status != 408 && status != 429;
}

// The shape is {"streams": [{"stream": labels, "values": [[time, line], ...]}]}. The whole batch
// is one stream, so its events share the labels read when the body is built, not when they were
// logged.
Json ServiceLogSender::getBody(const QList<LogEvent>& events) const
{
    return Json{{"streams", Json::array({getStream(events)})}};
}

Json ServiceLogSender::getStream(const QList<LogEvent>& events) const
{
    return Json{{"stream", getStreamLabels()}, {"values", logsToJson(events)}};
}

Json ServiceLogSender::getStreamLabels() const
{
    // Calling an empty std::function would throw, so a sender without a label source uses empty
    // labels.
    const LogStreamLabels labels = _labels ? _labels() : LogStreamLabels{};
    // guest_id is written even when empty, which leaves the stream with at least one label; the
    // other three are left out when empty.
    Json object{{"guest_id", labels.guestId.toStdString()}};
    const auto addWhenPresent = [&object](const char* name, const QString& value) {
        if (!value.isEmpty())
            object[name] = value.toStdString();
    };
    addWhenPresent("context_terminalID", labels.terminalId);
    addWhenPresent("context_orderNum", labels.orderNum);
    addWhenPresent("context_orderId", labels.orderId);
    return object;
}

Json ServiceLogSender::logsToJson(const QList<LogEvent>& events)
{
    // Oldest first, as the server requires: the buffer is in logging order, which a clock set back
    // leaves out of time order.
    QList<const LogEvent*> ordered;
    ordered.reserve(events.size());
    for (const LogEvent& event : events)
        ordered.append(&event);
    // The sort is stable, so events with the same time keep their logging order. It moves pointers
    // into the caller's list, which stays unchanged.
    std::stable_sort(ordered.begin(), ordered.end(),
        [](const LogEvent* left, const LogEvent* right) { return left->time < right->time; });
    Json values = Json::array();
    for (const LogEvent* event : ordered)
        values.push_back(Json::array(
            {std::to_string(nanosecondsSinceEpoch(event->time)), shippedLine(event->message).toStdString()}));
    return values;
}

// The limit counts UTF-16 units of the message itself, and the note comes on top: 20000 units
// become the first 16384 followed by "… [20000 chars]". Exactly 16384 pass unchanged.
QString ServiceLogSender::shippedLine(const QString& message)
{
    if (message.size() <= maxShippedLineChars)
        return message;
    return message.first(maxShippedLineChars) + QStringLiteral("… [%1 chars]").arg(message.size());
}

void ServiceLogSender::onSuccessLogSend(const QList<Buffered>& sent)
{
    _removeSent(sent);
    updateTimer();
}

// With ids 1 to 3 sent and 4 added meanwhile, only 4 remains. An id already trimmed by addLog is
// not found and is passed over.
void ServiceLogSender::_removeSent(const QList<Buffered>& sent)
{
    for (const Buffered& event : sent) {
        const auto at = std::find_if(
            _buffer.begin(), _buffer.end(), [&event](const Buffered& held) { return held.id == event.id; });
        if (at != _buffer.end())
            _buffer.erase(at);
    }
}

void ServiceLogSender::onRejectedLogSend(const QList<Buffered>& sent, const QString& error)
{
    // Sending the same batch again would be refused the same way, every interval, for ever.
    _removeSent(sent);
    logE(QStringLiteral("Пакет логов отклонён сервером и удалён событий[%1] [%2]").arg(sent.size()).arg(error));
    updateTimer();
}

// Keeps the batch for another attempt after the normal interval, apart from events the server has
// named as too old.
void ServiceLogSender::onErrorLogSend(const QString& error)
{
    logE(QStringLiteral("Ошибка при отправке логов в loki [%1]").arg(error));
    if (error.contains(QLatin1String("400")) && error.contains(QLatin1String("too far behind"))) {
        logI(QStringLiteral("Удаляем старые логи из-за ошибки таймстемпов"));
        _removeLogsOlderThanAcceptableTime(error);
    }
    updateTimer();
}

void ServiceLogSender::_removeOldLogs()
{
    // An event exactly at the limit stays. The event's own time counts, not the moment it was
    // added.
    const auto limit = std::chrono::system_clock::now() - maxEventAge;
    const qsizetype removed
        = _buffer.removeIf([limit](const Buffered& held) { return held.event.time < limit; });
    if (removed > 0)
        logI(QStringLiteral("Удалено старых логов: %1").arg(removed));
}

std::optional<std::chrono::system_clock::time_point> ServiceLogSender::_parseOldestAcceptableTimestamp(
    const QString& text)
{
    // isFinalRejection and _removeLogsOlderThanAcceptableTime both rely on this match, so a change
    // to the pattern affects whether a batch is kept as well as which events are dropped.
    static const QRegularExpression pattern(QStringLiteral("oldest acceptable timestamp is: ([0-9TZ:-]+)"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const QDateTime time = QDateTime::fromString(match.captured(1), Qt::ISODate);
    if (!time.isValid()) {
        logE(QStringLiteral("Ошибка парсинга времени из ошибки Loki: %1").arg(match.captured(1)));
        return std::nullopt;
    }
    return std::chrono::system_clock::time_point(std::chrono::milliseconds(time.toMSecsSinceEpoch()));
}

void ServiceLogSender::_removeLogsOlderThanAcceptableTime(const QString& errorText)
{
    const auto oldest = _parseOldestAcceptableTimestamp(errorText);
    if (!oldest)
        return;
    // The comparison is strict because the named time is itself still acceptable.
    const qsizetype removed
        = _buffer.removeIf([oldest](const Buffered& held) { return held.event.time < *oldest; });
    logI(QStringLiteral("Удалено %1 логов старше %2").arg(QString::number(removed), timeText(*oldest)));
}

QList<LogEvent> ServiceLogSender::bufferedEvents() const
{
    QList<LogEvent> events;
    events.reserve(_buffer.size());
    for (const Buffered& held : _buffer)
        events.append(held.event);
    return events;
}

// The guest id comes from the link session, the terminal id from the display context, so either
// can be present without the other. Missing optional values become empty strings, which
// getStreamLabels leaves out.
LogStreamLabels currentLogStreamLabels()
{
    ServiceRegistry& registry = ServiceRegistry::instance();
    LogStreamLabels labels;
    if (registry.isRegistered<TerminalLinkSession>())
        labels.guestId = registry.get<TerminalLinkSession>().terminalId();
    if (registry.isRegistered<ServiceAppContext>()) {
        if (const auto& context = registry.get<ServiceAppContext>().context()) {
            labels.terminalId = context->terminalId.value_or(QString());
            if (context->order) {
                labels.orderNum = context->order->number.value_or(QString());
                labels.orderId = context->order->id;
            }
        }
    }
    return labels;
}
