/*
 * Holds the request lookups and reply builders that the services share. Header lookups ignore
 * case, and path and query values come out percent-decoded. The JSON replies all pass through
 * dumpJson, so text that is not valid UTF-8 cannot make building an answer throw.
 */
#include "HttpMessage.h"

#include <QUrl>

#include <algorithm>

std::string dumpJson(const Json& value)
{
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

QByteArray HttpRequest::header(const QByteArray& name) const
{
    QByteArrayList values;
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            values.append(value);
    }
    return values.join(", ");
}

bool HttpRequest::hasHeader(const QByteArray& name) const
{
    return std::any_of(headers.begin(), headers.end(),
        [&](const auto& h) { return h.first.compare(name, Qt::CaseInsensitive) == 0; });
}

QString HttpRequest::queryValue(const QString& key) const
{
    // The first value wins when a key is repeated, and an absent key looks the same as an empty
    // value. A plus sign stays a plus.
    return QUrlQuery(rawQuery).queryItemValue(key, QUrl::FullyDecoded);
}

QStringList HttpRequest::splitPath(const QString& rawPath)
{
    // Split before decoding, so an encoded "/" (%2F) stays inside its segment.
    QStringList parts = rawPath.split(QLatin1Char('/'));
    // Only the empty part before the leading slash goes, so a trailing slash still shows: /a%2Fb/c
    // gives "a/b" and "c", while /a/ gives "a" and an empty segment.
    if (!parts.isEmpty() && parts.first().isEmpty())
        parts.removeFirst();
    for (QString& part : parts)
        part = QUrl::fromPercentEncoding(part.toUtf8());
    return parts;
}

HttpReply HttpReply::json(int status, const Json& body)
{
    return {status, "application/json", QByteArray::fromStdString(dumpJson(body)), {}};
}

HttpReply HttpReply::detail(int status, const char* text)
{
    return json(status, Json{{"detail", text}});
}

HttpReply HttpReply::text(int status, const QByteArray& body)
{
    return {status, "text/plain; charset=utf-8", body, {}};
}

HttpReply HttpReply::empty(int status)
{
    return {status, {}, {}, {}};
}

HttpReply HttpReply::serviceError(int status, const char* errorCode, const QString& detail)
{
    return json(status, Json{{"error_code", errorCode}, {"detail", detail.toStdString()}});
}

HttpReply& HttpReply::withHeader(const QByteArray& name, const QByteArray& value)
{
    headers.append({name, value});
    // Returning the reply itself lets a call be chained onto a freshly built one.
    return *this;
}
