/*
 * Looks up and edits headers by linear search, reads request flags and decodes response bodies.
 */
#include "HttpMessages.h"

std::optional<QString> HttpHeaders::value(const QString& name) const
{
    for (const Entry& entry : _entries) {
        if (entry.first.compare(name, Qt::CaseInsensitive) == 0)
            return entry.second;
    }
    return std::nullopt;
}

void HttpHeaders::set(const QString& name, const QString& value)
{
    for (Entry& entry : _entries) {
        if (entry.first.compare(name, Qt::CaseInsensitive) == 0) {
            // Only the value changes: setting "authorization" keeps an existing "Authorization"
            // spelling and its place.
            entry.second = value;
            return;
        }
    }
    _entries.append({name, value});
}

void HttpHeaders::remove(const QString& name)
{
    _entries.removeIf(
        [&](const Entry& entry) { return entry.first.compare(name, Qt::CaseInsensitive) == 0; });
}

bool RequestOptions::extraFlag(const QString& key) const
{
    const QVariant value = extra.value(key);
    // The type is checked too, so a missing key, the number 1 or the text "true" gives false.
    return value.userType() == QMetaType::Bool && value.toBool();
}

QString RequestOptions::methodAndUri() const
{
    return QString::fromLatin1(method) + QLatin1Char(' ') + uri.toString();
}

Json HttpResponse::decodeBody(const QByteArray& rawBody)
{
    if (rawBody.isEmpty())
        return nullptr;
    try {
        return json::parse(rawBody);
    } catch (const JsonParseError&) {
        // Plain text counts as a body too, so a parse failure does not fail the request.
        return Json(rawBody.toStdString());
    }
}
