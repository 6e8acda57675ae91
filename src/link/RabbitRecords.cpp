/*
 * Turns broker message bodies into records and back. The envelope's method decides whether its
 * data becomes a task, a configuration or a raw tree, and a task's own method then decides how its
 * payload is kept. A key that breaks the rules fails the whole read by exception, so a caller gets
 * no half-filled record.
 */
#include "RabbitRecords.h"

#include "JsonDocument.h"
#include "JsonRequired.h"
#include "LinkTimes.h"

template <class Node>
CreateTaskData CreateTaskData::fromJson(const Node& json)
{
    json::requireObject(json, "CreateTaskData");
    CreateTaskData task;
    task.id = json::readString(json, "id");
    task.terminalId = json::readString(json, "terminal_id");
    task.componentKey = json::readString(json, "component_key");
    task.relativeExpiration = json::readTruncatedInt(json, "relative_expiration");
    // Must be read before the payload, because isGsUpdateContext() tests this field.
    task.method = json::readString(json, "method");
    if (const Node* payload = json::find(json, "payload")) {
        // A context is kept as its records only: a large order is not copied twice.
        if (!task.isGsUpdateContext())
            task.payload = json::tree(*payload);
        else if (payload->is_object())
            task.context = AppContext::fromJson(*payload);
    }
    if (const std::optional<QString> createdAt = json::readOptionalString(json, "created_at"))
        task.createdAt = linktimes::parseIso(*createdAt);
    return task;
}
// The template's body is in this file, so other files can link only the two node types
// instantiated here.
template CreateTaskData CreateTaskData::fromJson(const Json&);
template CreateTaskData CreateTaskData::fromJson(const JsonNode&);

Json CreateTaskData::toJson() const
{
    // A context task holds no raw payload, so its payload is rebuilt from the context record.
    Json json{{"id", id.toStdString()}, {"terminal_id", terminalId.toStdString()},
        {"component_key", componentKey.toStdString()}, {"relative_expiration", relativeExpiration},
        {"method", method.toStdString()}, {"payload", isGsUpdateContext() ? context.toJson() : payload}};
    // Without a time the key is left out, which fromJson() reads back as no time.
    if (createdAt)
        json["created_at"] = linktimes::isoText(createdAt).toStdString();
    return json;
}

UpdateConfigData UpdateConfigData::fromJson(const Json& json)
{
    json::requireObject(json, "UpdateConfigData");
    return {json::requireString(json, "terminal_id"), json::requireString(json, "key"),
        json::requireRecord<TerminalConfigData>(json, "data")};
}

Json UpdateConfigData::toJson() const
{
    return Json{
        {"terminal_id", terminalId.toStdString()}, {"key", key.toStdString()}, {"data", data.toJson()}};
}

template <class Node>
RabbitMessage RabbitMessage::fromJson(const Node& json)
{
    json::requireObject(json, "RabbitMessage");
    RabbitMessage message;
    message.method = json::requireString(json, "method");
    const Node& data = json::requireObjectValue(json, "data");
    // This is the envelope's method, not the task's: a ping arrives as "create_task" here, with
    // "guest_screen_ping" inside data.
    if (message.method == QLatin1String(methodCreateTask))
        message.task = CreateTaskData::fromJson(data);
    else if (message.isConfigUpdate())
        message.config = UpdateConfigData::fromJson(json::tree(data));
    else
        message.data = json::tree(data);
    return message;
}
template RabbitMessage RabbitMessage::fromJson(const Json&);
template RabbitMessage RabbitMessage::fromJson(const JsonNode&);

Json RabbitMessage::toJson() const
{
    // The raw data is the fallback; a typed record replaces it, since fromJson() leaves it null
    // for those.
    Json data = this->data;
    if (task)
        data = task->toJson();
    else if (config)
        data = config->toJson();
    return Json{{"method", method.toStdString()}, {"data", data}};
}
