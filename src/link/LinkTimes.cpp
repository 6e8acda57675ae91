#include "LinkTimes.h"

#include "Json.h"

namespace linktimes {

namespace {
void putDigits(char16_t*& at, int value, int width)
{
    for (int i = width - 1; i >= 0; --i) {
        at[i] = char16_t(u'0' + value % 10);
        value /= 10;
    }
    at += width;
}

// The same text as QDateTime::toString with "yyyy-MM-dd<separator>HH:mm:ss.zzz", with "Z" for a UTC time.
// The digits are written by hand: these times go into the log lines of every context, and the general
// formatter costs many times more. Years without four digits take the general way.
QString format(const std::optional<QDateTime>& time, char16_t separator)
{
    if (!time)
        return QStringLiteral("null");
    const bool utc = time->timeSpec() == Qt::UTC;
    const QDate date = time->date();
    const QTime clock = time->time();
    if (!date.isValid() || !clock.isValid() || date.year() < 1000 || date.year() > 9999) {
        const QString pattern
            = QStringLiteral("yyyy-MM-dd") + QChar(separator) + QStringLiteral("HH:mm:ss.zzz");
        return time->toString(pattern) + (utc ? QStringLiteral("Z") : QString());
    }
    char16_t text[24];
    char16_t* at = text;
    putDigits(at, date.year(), 4);
    *at++ = u'-';
    putDigits(at, date.month(), 2);
    *at++ = u'-';
    putDigits(at, date.day(), 2);
    *at++ = separator;
    putDigits(at, clock.hour(), 2);
    *at++ = u':';
    putDigits(at, clock.minute(), 2);
    *at++ = u':';
    putDigits(at, clock.second(), 2);
    *at++ = u'.';
    putDigits(at, clock.msec(), 3);
    if (utc)
        *at++ = u'Z';
    return QString(reinterpret_cast<const QChar*>(text), at - text);
}
} // namespace

QString isoText(const std::optional<QDateTime>& time)
{
    return format(time, u'T');
}

QString plainText(const std::optional<QDateTime>& time)
{
    return format(time, u' ');
}

QDateTime parseIso(const QString& text)
{
    const QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!time.isValid())
        throw JsonParseError(QStringLiteral("not an ISO-8601 date and time: ") + text);
    return time;
}

} // namespace linktimes
