/*
 * Keeps a bounded list of received requests and renders the matching ones as JSON. A record starts
 * without fault or status; both are filled in later through the sequence number that recording
 * returned. Body, form and headers are interpreted only when the list is asked for, so recording
 * accepts malformed input too.
 */
#include "RequestLog.h"

#include "FormData.h"
#include "PathPattern.h"

namespace {
Json headersJson(const HttpRequest& request)
{
    Json headers = Json::object();
    for (const auto& [name, value] : request.headers) {
        const std::string key = name.toLower().toStdString();
        // Names are lower-cased first, so repeats in different case meet under one key: "Accept:
        // a" and "accept: b" become "a, b" under "accept".
        if (headers.contains(key))
            headers[key] = headers[key].get<std::string>() + ", " + value.toStdString();
        else
            headers[key] = value.toStdString();
    }
    return headers;
}

Json formJson(const HttpRequest& request)
{
    const auto fields = formdata::parse(request.header("Content-Type"), request.body);
    if (!fields)
        return nullptr;
    Json list = Json::array();
    for (const FormField& field : *fields) {
        Json item{{"name", field.name.toStdString()}, {"value", field.value.toStdString()}};
        if (!field.contentType.isEmpty())
            item["content_type"] = field.contentType.toStdString();
        if (!field.filename.isEmpty())
            item["filename"] = field.filename.toStdString();
        list.push_back(std::move(item));
    }
    return list;
}

Json bodyJson(const QByteArray& body)
{
    // With exceptions turned off, malformed text gives a discarded value instead of a throw; the
    // caller turns that into null.
    return body.isEmpty() ? Json(nullptr) : Json::parse(body.begin(), body.end(), nullptr, false);
}
} // namespace

int RequestLog::record(const HttpRequest& request)
{
    // Making room before appending keeps the list from exceeding its capacity.
    if (_entries.size() >= capacity)
        _entries.removeFirst();
    _entries.append({_nextSeq, QDateTime::currentDateTimeUtc(), request, std::nullopt, std::nullopt});
    return _nextSeq++;
}

RequestLog::Entry* RequestLog::find(int seq)
{
    // The returned pointer is valid only until the list changes. Null is an ordinary result: a
    // delayed answer may arrive after its record was pushed out or cleared, and the setters then
    // do nothing.
    for (Entry& entry : _entries) {
        if (entry.seq == seq)
            return &entry;
    }
    return nullptr;
}

void RequestLog::setFault(int seq, const QString& mode)
{
    if (Entry* entry = find(seq))
        entry->fault = mode;
}

void RequestLog::setStatus(int seq, int status)
{
    if (Entry* entry = find(seq))
        entry->status = status;
}

Json RequestLog::toJson(const Entry& entry)
{
    const HttpRequest& r = entry.request;
    Json json = bodyJson(r.body);
    return Json{{"seq", entry.seq},
        {"received_at", entry.receivedAt.toString(Qt::ISODateWithMs).toStdString()},
        {"port", r.port.toStdString()}, {"method", r.method.toStdString()}, {"path", r.rawPath.toStdString()},
        {"query", r.rawQuery.toStdString()}, {"headers", headersJson(r)}, {"body", r.body.toStdString()},
        {"json", json.is_discarded() ? Json(nullptr) : json}, {"form", formJson(r)},
        {"fault", entry.fault ? Json(entry.fault->toStdString()) : Json(nullptr)},
        {"status", entry.status ? Json(*entry.status) : Json(nullptr)}};
}

Json RequestLog::list(const QByteArray& method, const PathPattern& path) const
{
    Json list = Json::array();
    for (const Entry& entry : _entries) {
        if ((method.isEmpty() || entry.request.method == method) && path.matches(entry.request.rawPath))
            list.push_back(toJson(entry));
    }
    return list;
}

void RequestLog::clear()
{
    // The sequence counter runs on, so an answer still pending from before cannot write its status
    // into a newer record.
    _entries.clear();
}
