/*
 * Counts wrong PINs in a row and keeps the end of the current wait, both in memory and in
 * ToolsStorage. The constructor loads the two values; recordFailure() and recordSuccess() change
 * them and write them back through store(). Nothing here refuses a try: the caller has to ask
 * remaining(), which compares the end of the wait with the clock on each call.
 */
#include "SettingsPinLock.h"

#include "Log.h"
#include "ServiceRegistry.h"
#include "ToolsStorage.h"

#include <algorithm>

namespace {
ToolsStorage& pinLockStorage()
{
    return service<ToolsStorage>();
}
} // namespace

SettingsPinLock::SettingsPinLock(Clock clock)
    : _clock(clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTimeUtc(); }))
{
    auto& storage = pinLockStorage();
    // Text that is not a number gives 0, and a negative number is raised to 0.
    _failedTries = std::max(0, storage.getString(QString::fromLatin1(keyFailedTries)).toInt());
    bool isNumber = false;
    const qint64 until = storage.getString(QString::fromLatin1(keyLockedUntil)).toLongLong(&isNumber);
    if (isNumber && until > 0) {
        // A wait never lasts longer than the longest one from now, even when the clock was set back.
        const QDateTime latest = _clock().addSecs(longestWait.count());
        _lockedUntil = std::min(QDateTime::fromMSecsSinceEpoch(until, Qt::UTC), latest);
    }
}

std::chrono::milliseconds SettingsPinLock::remaining() const
{
    if (!_lockedUntil.isValid())
        return std::chrono::milliseconds(0);
    // msecsTo() turns negative once the wait has passed.
    return std::chrono::milliseconds(std::max<qint64>(0, _clock().msecsTo(_lockedUntil)));
}

std::chrono::seconds SettingsPinLock::waitAfter(int failedTries)
{
    if (failedTries < freeTries)
        return std::chrono::seconds(0);
    // 30 s, 60 s, 120 s, ... : the doubling stops once the longest wait is reached.
    std::chrono::seconds wait = firstWait;
    // Five misses skip the loop and give 30 s, seven give 120 s; ten reach 960 s, which the
    // minimum below cuts to 900 s.
    for (int miss = freeTries; miss < failedTries && wait < longestWait; ++miss)
        wait *= 2;
    return std::min(wait, longestWait);
}

void SettingsPinLock::recordFailure()
{
    // Counted first, because the wait depends on the miss being recorded.
    ++_failedTries;
    const std::chrono::seconds wait = waitAfter(_failedTries);
    _lockedUntil = wait.count() > 0 ? _clock().addSecs(wait.count()) : QDateTime();
    logI(QStringLiteral("Неверный пинкод настроек подряд[%1] ожиданиеСек[%2]")
             .arg(_failedTries)
             .arg(wait.count()));
    store();
}

void SettingsPinLock::recordSuccess()
{
    if (_failedTries == 0 && !_lockedUntil.isValid())
        return;
    _failedTries = 0;
    _lockedUntil = QDateTime();
    store();
}

void SettingsPinLock::store() const
{
    auto& storage = pinLockStorage();
    storage.putString(QString::fromLatin1(keyFailedTries), QString::number(_failedTries));
    if (_lockedUntil.isValid())
        storage.putString(
            QString::fromLatin1(keyLockedUntil), QString::number(_lockedUntil.toMSecsSinceEpoch()));
    else
        storage.remove(QString::fromLatin1(keyLockedUntil));
}
