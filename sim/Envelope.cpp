/*
 * Cuts a crash-report body into a header and its items, and writes the result back out as JSON.
 * One cursor, pos, moves forward through the body: lines and counted payloads both advance it, and
 * parsing ends when it reaches the end. A bad header line or length fails the whole parse, so the
 * caller gets a complete envelope or nothing.
 */
#include "Envelope.h"

namespace {
// The line starting at pos, without its "\n"; pos moves past the line break.
QByteArray takeLine(const QByteArray& body, qsizetype& pos)
{
    const qsizetype end = body.indexOf('\n', pos);
    const qsizetype stop = end < 0 ? body.size() : end;
    const QByteArray line = body.mid(pos, stop - pos);
    pos = end < 0 ? body.size() : end + 1;
    return line;
}

std::optional<Json> jsonObject(const QByteArray& line)
{
    Json value = Json::parse(line.begin(), line.end(), nullptr, false);
    if (value.is_discarded() || !value.is_object())
        return std::nullopt;
    return value;
}
} // namespace

std::optional<Envelope> Envelope::parse(const QByteArray& body)
{
    qsizetype pos = 0;
    const auto header = jsonObject(takeLine(body, pos));
    if (!header)
        return std::nullopt;
    Envelope envelope{*header, {}};
    while (pos < body.size()) {
        const QByteArray line = takeLine(body, pos);
        if (line.trimmed().isEmpty())
            continue;
        const auto itemHeader = jsonObject(line);
        if (!itemHeader)
            return std::nullopt;
        QByteArray payload;
        if (const Json* length = json::find(*itemHeader, "length")) {
            // With 10 bytes left after the item header, a length of 10 takes them all and 11 is
            // refused. A negative or fractional length is refused too, as it is not an unsigned
            // number.
            if (!length->is_number_unsigned() || length->get<qint64>() > body.size() - pos)
                return std::nullopt;
            payload = body.mid(pos, length->get<qint64>());
            pos += payload.size();
            if (pos < body.size() && body[pos] == '\n')
                ++pos;
        } else {
            payload = takeLine(body, pos);
        }
        envelope.items.append({*itemHeader, payload});
    }
    return envelope;
}

Json Envelope::toJson() const
{
    Json list = Json::array();
    for (const Item& item : items) {
        Json payload = Json::parse(item.payload.begin(), item.payload.end(), nullptr, false);
        list.push_back(Json{{"header", item.header},
            {"payload", payload.is_discarded() ? Json(item.payload.toStdString()) : payload}});
    }
    return Json{{"header", header}, {"items", list}};
}
