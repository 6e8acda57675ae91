/*
 * Keeps fault rules in the order they were added and hands out the fault of the first one that
 * matches a request. A rule comes in as JSON, is checked in full and only then stored; each
 * matching call spends one of its counts, and the rule leaves the list when none are left.
 */
#include "FaultInjector.h"

#include "ReplySlot.h"

namespace {
Fault::Mode readMode(const QString& name)
{
    if (name == QLatin1String("fail"))
        return Fault::Mode::Fail;
    if (name == QLatin1String("hang"))
        return Fault::Mode::Hang;
    if (name == QLatin1String("delay"))
        return Fault::Mode::Delay;
    throw BadRequest("`mode` must be fail, hang or delay");
}
} // namespace

QString Fault::modeName() const
{
    switch (mode) {
    case Mode::Fail:
        return QStringLiteral("fail");
    case Mode::Hang:
        return QStringLiteral("hang");
    case Mode::Delay:
        return QStringLiteral("delay");
    }
    return {};
}

HttpReply Fault::failureReply() const
{
    // Without a body the reply is only a status; a JSON string goes out as plain text without its
    // quotes, and other values go out as JSON.
    if (!body)
        return HttpReply::empty(status);
    if (body->is_string())
        return HttpReply::text(status, QByteArray::fromStdString(body->get<std::string>()));
    return HttpReply::json(status, *body);
}

Json FaultInjector::add(const Json& body)
{
    if (!body.is_object())
        throw BadRequest("a fault rule is a JSON object");
    const QString path = json::readString(body, "path");
    if (path.isEmpty())
        throw BadRequest("`path` is required");
    Rule rule;
    rule.id = _nextId;
    rule.path = PathPattern(path);
    rule.method = json::readString(body, "method").toUpper().toUtf8();
    rule.remaining = int(json::readTruncatedInt(body, "count", 1));
    rule.fault.mode = readMode(json::readString(body, "mode"));
    rule.fault.status = int(json::readTruncatedInt(body, "status", 500));
    rule.fault.delayMs = int(json::readTruncatedInt(body, "delay_ms", 0));
    if (const Json* failBody = json::find(body, "body"))
        rule.fault.body = *failBody;
    if (rule.remaining < 1)
        throw BadRequest("`count` must be at least 1");
    if (rule.fault.delayMs < 0)
        throw BadRequest("`delay_ms` must not be negative");
    if (!ReplySlot::isWritableStatus(rule.fault.status))
        throw BadRequest("`status` is not an HTTP status the server can send");
    // The id is used up only after the checks have passed, so a refused rule leaves no gap in the
    // numbering. Clearing the rules does not restart it.
    ++_nextId;
    _rules.append(rule);
    return toJson(rule);
}

std::optional<Fault> FaultInjector::take(const HttpRequest& request)
{
    for (auto it = _rules.begin(); it != _rules.end(); ++it) {
        // An empty method matches any request method. A given one was upper-cased when the rule
        // was added, because this comparison is exact.
        if ((!it->method.isEmpty() && it->method != request.method) || !it->path.matches(request.rawPath))
            continue;
        // Copied first, because erasing the rule destroys the original. With a count of 2, the
        // first call leaves 1, the second reaches 0 and removes the rule, and a third goes on to
        // the next matching rule.
        const Fault fault = it->fault;
        if (--it->remaining == 0)
            _rules.erase(it);
        return fault;
    }
    return std::nullopt;
}

Json FaultInjector::toJson(const Rule& rule)
{
    Json json{{"id", rule.id}, {"path", rule.path.text().toStdString()},
        {"method", rule.method.isEmpty() ? Json(nullptr) : Json(rule.method.toStdString())},
        {"count", rule.remaining}, {"mode", rule.fault.modeName().toStdString()},
        {"status", rule.fault.status}, {"delay_ms", rule.fault.delayMs}};
    json["body"] = rule.fault.body ? *rule.fault.body : Json(nullptr);
    return json;
}

Json FaultInjector::list() const
{
    Json list = Json::array();
    for (const Rule& rule : _rules)
        list.push_back(toJson(rule));
    return list;
}

void FaultInjector::clear()
{
    _rules.clear();
}
