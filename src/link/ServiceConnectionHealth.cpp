/*
 * Gathers marks from the terminal link into counters and last-event times, and turns them into one
 * summary line per window. Each mark raises its counters at once, and failures that carry a text
 * are also logged immediately, because the summary holds only their number. The timer, or
 * disposal, triggers the summary, which is written first and then followed by a reset of the
 * counters. The connection flag and the last-event times outlive that reset.
 */
#include "ServiceConnectionHealth.h"

#include "LinkTimes.h"
#include "LinkTimings.h"
#include "Log.h"

#include <QStringBuilder>

namespace {
QString flag(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}
} // namespace

// The timer is connected once here, not in init(), so a repeated init() does not make each tick
// write several summaries. The window start is set as well, so a summary asked for before init()
// has a valid beginning.
ServiceConnectionHealth::ServiceConnectionHealth() : _windowStartedAt(linkNow())
{
    QObject::connect(&_summaryTimer, &QTimer::timeout, [this] { logWindowSummary(); });
}

void ServiceConnectionHealth::init()
{
    // Restarts the period and the window's start but not the counters: marks made before this call
    // enter the first summary.
    _summaryTimer.stop();
    _windowStartedAt = linkNow();
    const LinkTimings timings = linkTimings();
    _summaryTimer.start(timings.healthSummaryPeriod);
    logI(QStringLiteral("Мониторинг подключения запущен периодМинут[%1]")
             .arg(std::chrono::duration_cast<std::chrono::minutes>(timings.healthSummaryPeriod).count()));
}

// Stops the timer first, then writes the unfinished window, whose counts would otherwise be lost.
void ServiceConnectionHealth::onDispose()
{
    _summaryTimer.stop();
    logWindowSummary();
}

void ServiceConnectionHealth::markRabbitConnected()
{
    _isRabbitConnected = true;
    ++_rabbitConnects;
    _lastRabbitConnect = linkNow();
}

void ServiceConnectionHealth::markRabbitDisconnected()
{
    _isRabbitConnected = false;
    ++_rabbitDisconnects;
    _lastRabbitDisconnect = linkNow();
}

void ServiceConnectionHealth::markRabbitError(const QString& error)
{
    ++_rabbitErrors;
    _lastRabbitError = linkNow();
    logE(QStringLiteral("Мониторинг подключения: ошибка Rabbit [") + error + QLatin1Char(']'));
}

void ServiceConnectionHealth::markRabbitMessageReceived()
{
    ++_rabbitMessages;
}

void ServiceConnectionHealth::markRabbitIgnored(const QString& reason)
{
    increment(_ignoredByReason, reason);
}

void ServiceConnectionHealth::markRabbitDecodeError(const QString& error)
{
    ++_rabbitDecodeErrors;
    logE(QStringLiteral("Мониторинг подключения: ошибка декодирования Rabbit [") + error + QLatin1Char(']'));
}

// Reads the clock itself; a caller that already holds the time uses the other overload, so both
// work with the same instant.
void ServiceConnectionHealth::markContextUpdated(const std::optional<QDateTime>& createdAt)
{
    markContextUpdated(createdAt, linkNow());
}

void ServiceConnectionHealth::markContextUpdated(
    const std::optional<QDateTime>& createdAt, const QDateTime& at)
{
    ++_contextUpdates;
    _lastContextUpdate = at;
    // A context without a creation time is counted and timed too, just not logged here.
    if (createdAt)
        logI(QStringLiteral("Мониторинг подключения: контекст обновлен createdAt[")
            % linktimes::plainText(createdAt) % QLatin1Char(']'));
}

void ServiceConnectionHealth::markSubscribeSuccess(const QString& source)
{
    ++_subscribeSuccesses;
    _lastSubscribeSuccess = linkNow();
    // Total and per-source count rise together and are cleared together, so the sources in a
    // summary add up to its total.
    increment(_subscribeSuccessBySource, source);
}

void ServiceConnectionHealth::markSubscribeError(const QString& error, const QString& source)
{
    ++_subscribeErrors;
    _lastSubscribeError = linkNow();
    increment(_subscribeErrorBySource, source);
    logE(QStringLiteral("Мониторинг подключения: ошибка subscribe источник[") + source
        + QStringLiteral("] ошибка[") + error + QLatin1Char(']'));
}

void ServiceConnectionHealth::markPingSuccess()
{
    ++_pingSuccesses;
}

void ServiceConnectionHealth::markPingError(const std::optional<QString>& error)
{
    ++_pingErrors;
    // A failure without a text shows only in the counter.
    if (error)
        logE(QStringLiteral("Мониторинг подключения: ошибка ping [") + *error + QLatin1Char(']'));
}

void ServiceConnectionHealth::logWindowSummary()
{
    // The line has to be built before the reset, which clears the counts it reads.
    logI(windowSummary());
    resetWindow();
}

QString ServiceConnectionHealth::windowSummary() const
{
    // Whole minutes, rounded down: a window of 359 seconds shows as 5.
    const qint64 windowMinutes = _windowStartedAt.secsTo(linkNow()) / 60;
    const auto number = [](int n) { return QString::number(n); };
    return QStringLiteral("Сводка состояния подключения окноМинут[") + QString::number(windowMinutes)
        + QStringLiteral("] rabbitПодключенСейчас[") + flag(_isRabbitConnected)
        + QStringLiteral("] rabbitПодключения[") + number(_rabbitConnects)
        + QStringLiteral("] rabbitОтключения[") + number(_rabbitDisconnects)
        + QStringLiteral("] rabbitОшибки[") + number(_rabbitErrors) + QStringLiteral("] rabbitСообщения[")
        + number(_rabbitMessages) + QStringLiteral("] обновленияКонтекста[") + number(_contextUpdates)
        + QStringLiteral("] ошибкиДекодированияRabbit[") + number(_rabbitDecodeErrors)
        + QStringLiteral("] subscribeУспех[") + number(_subscribeSuccesses)
        + QStringLiteral("] subscribeОшибки[") + number(_subscribeErrors) + QStringLiteral("] pingУспех[")
        + number(_pingSuccesses) + QStringLiteral("] pingОшибки[") + number(_pingErrors)
        + QStringLiteral("] игнорыПоПричинам[") + formatMap(_ignoredByReason)
        + QStringLiteral("] subscribeУспехПоИсточнику[") + formatMap(_subscribeSuccessBySource)
        + QStringLiteral("] subscribeОшибкиПоИсточнику[") + formatMap(_subscribeErrorBySource)
        + QStringLiteral("] последнееПодключениеRabbit[") + linktimes::isoText(_lastRabbitConnect)
        + QStringLiteral("] последнееОтключениеRabbit[") + linktimes::isoText(_lastRabbitDisconnect)
        + QStringLiteral("] последняяОшибкаRabbit[") + linktimes::isoText(_lastRabbitError)
        + QStringLiteral("] последнееОбновлениеКонтекста[") + linktimes::isoText(_lastContextUpdate)
        + QStringLiteral("] последнийУспехSubscribe[") + linktimes::isoText(_lastSubscribeSuccess)
        + QStringLiteral("] последняяОшибкаSubscribe[") + linktimes::isoText(_lastSubscribeError)
        + QLatin1Char(']');
}

void ServiceConnectionHealth::increment(CountMap& map, const QString& key)
{
    // A linear search over a list keeps the keys in first-seen order; the binding is a reference,
    // so the count changes in place. Keys a, b, a give a with 2, then b with 1.
    for (auto& [known, count] : map) {
        if (known == key) {
            ++count;
            return;
        }
    }
    map.append({key, 1});
}

QString ServiceConnectionHealth::formatMap(const CountMap& map)
{
    // A dash marks an empty map; otherwise the entries read like "a:2,b:1".
    if (map.isEmpty())
        return QStringLiteral("-");
    QStringList entries;
    for (const auto& [key, count] : map)
        entries.append(key + QLatin1Char(':') + QString::number(count));
    return entries.join(QLatin1Char(','));
}

void ServiceConnectionHealth::resetWindow()
{
    // Only per-window values are reset. The connection flag describes the present and the
    // last-event times may be older than the window, so a quiet window still shows when the broker
    // last connected.
    _windowStartedAt = linkNow();
    _rabbitConnects = _rabbitDisconnects = _rabbitErrors = _rabbitMessages = 0;
    _contextUpdates = _rabbitDecodeErrors = 0;
    _subscribeSuccesses = _subscribeErrors = _pingSuccesses = _pingErrors = 0;
    _ignoredByReason.clear();
    _subscribeSuccessBySource.clear();
    _subscribeErrorBySource.clear();
}
