#include "LinkTimings.h"

#include "ServiceRegistry.h"

#include <QRandomGenerator>
#include <QTimeZone>

#include <cmath>
#include <cstdlib>

LinkTimings linkTimings()
{
    ServiceRegistry& registry = ServiceRegistry::instance();
    return registry.isRegistered<LinkTimings>() ? registry.get<LinkTimings>() : LinkTimings{};
}

QDateTime linkNow()
{
    // Asked for several times per broker message: the registered clock is called without copying the
    // timings.
    static const LinkTimings product;
    ServiceRegistry& registry = ServiceRegistry::instance();
    return (registry.isRegistered<LinkTimings>() ? registry.get<LinkTimings>() : product).now();
}

QDateTime LinkTimings::currentLocalTime()
{
    // QDateTime's own local time asks the C library for the zone rules at every reading and at every
    // conversion to an instant, which on Linux checks the zone file each time: several microseconds per
    // broker message. A time in the system's zone reads and compares as the same local time. The zone is
    // looked up again every minute, and at once when TZ changes; one that disagrees with the C library's
    // local time is not used.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    thread_local qint64 zoneMinute = -1;
    thread_local QByteArray zoneVariable;
    thread_local QTimeZone zone;
    const QByteArrayView variable(std::getenv("TZ"));
    if (now / 60000 != zoneMinute || variable != zoneVariable) {
        zone = QTimeZone::systemTimeZone();
        if (zone.offsetFromUtc(QDateTime::fromMSecsSinceEpoch(now, Qt::UTC))
            != QDateTime::fromMSecsSinceEpoch(now, Qt::LocalTime).offsetFromUtc())
            zone = QTimeZone();
        zoneMinute = now / 60000;
        zoneVariable = variable.toByteArray();
    }
    if (!zone.isValid())
        return QDateTime::currentDateTime();
    return QDateTime::fromMSecsSinceEpoch(now, zone);
}

std::chrono::milliseconds jittered(std::chrono::milliseconds wait, double jitter)
{
    const double factor = 1.0 + jitter * (2.0 * QRandomGenerator::global()->generateDouble() - 1.0);
    return std::chrono::milliseconds(std::llround(double(wait.count()) * factor));
}
