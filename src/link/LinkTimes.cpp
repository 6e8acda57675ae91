#include "LinkTimes.h"

#include "Json.h"

namespace linktimes {

namespace {
QString format(const std::optional<QDateTime>& time, const QString& pattern)
{
    if (!time)
        return QStringLiteral("null");
    const bool utc = time->timeSpec() == Qt::UTC;
    return time->toString(pattern) + (utc ? QStringLiteral("Z") : QString());
}
} // namespace

QString isoText(const std::optional<QDateTime>& time)
{
    return format(time, QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

QString plainText(const std::optional<QDateTime>& time)
{
    return format(time, QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

QDateTime parseIso(const QString& text)
{
    const QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!time.isValid())
        throw JsonParseError(QStringLiteral("not an ISO-8601 date and time: ") + text);
    return time;
}

} // namespace linktimes
