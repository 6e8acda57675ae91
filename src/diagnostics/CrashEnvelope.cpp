/*
 * Serialises an event and puts the two header lines in front of it.
 */
#include "CrashEnvelope.h"

#include <QDateTime>

namespace {
// Without indentation the JSON stays on one line, and invalid UTF-8 is replaced instead of
// throwing.
QByteArray line(const Json& value)
{
    return QByteArray::fromStdString(value.dump(-1, ' ', false, Json::error_handler_t::replace)) + '\n';
}
} // namespace

QByteArray crashenvelope::build(const QString& eventId, const Json& event)
{
    QByteArray payload = line(event);
    // The line feed must not count towards the length in the item header.
    payload.chop(1);
    const Json header = {
        {"event_id", eventId.toStdString()},
        {"sent_at", QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toStdString()},
    };
    const Json itemHeader = {{"type", "event"}, {"length", payload.size()}};
    return line(header) + line(itemHeader) + payload + '\n';
}
