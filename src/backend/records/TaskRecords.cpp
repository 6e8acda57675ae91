/*
 * Builds the bodies of new tasks and reads tasks as the service reports them. The two factories
 * fix the method name and the expiration, and toJson turns the result into the request body. In a
 * TaskResponse, payload and result are optional and stay raw JSON, so their content is left to the
 * code that knows the method.
 */
#include "TaskRecords.h"

#include "JsonRequired.h"

Json TaskPayload::toJson() const
{
    return Json{{"terminal_id", terminalId.toStdString()}, {"device_name", deviceName.toStdString()},
        {"component_key", componentKey.toStdString()}};
}

TaskData TaskData::guestScreenSubscribe(
    const QString& terminalId, const QString& deviceName, const QString& componentKey)
{
    return {QLatin1String(methodSubscribe), relativeExpirationSent, {terminalId, deviceName, componentKey}};
}

TaskData TaskData::guestScreenPing()
{
    // The payload's three strings stay empty, but toJson still writes their keys, so the body
    // carries a payload object with empty values.
    return {QLatin1String(methodPing), relativeExpirationSent, {}};
}

Json TaskData::toJson() const
{
    return Json{{"method", method.toStdString()}, {"relative_expiration", relativeExpiration},
        {"payload", payload.toJson()}};
}

TaskResponse TaskResponse::fromJson(const Json& json)
{
    json::requireObject(json, "TaskResponse");
    TaskResponse task;
    task.id = json::requireString(json, "id");
    task.terminalId = json::requireString(json, "terminal_id");
    task.componentKey = json::requireString(json, "component_key");
    task.relativeExpiration = json::requireInt(json, "relative_expiration");
    task.method = json::requireString(json, "method");
    // A missing payload leaves the optional empty; one that is present but not an object throws.
    if (const Json* payload = json::find(json, "payload")) {
        json::requireObject(*payload, "payload");
        task.payload = *payload;
    }
    // Not limited to the TaskStatus values: a status of 3 is kept as 3.
    task.status = static_cast<int>(json::requireInt(json, "status"));
    if (const Json* result = json::find(json, "result"))
        task.result = *result;
    task.updatedAt = json::requireString(json, "updated_at");
    task.createdAt = json::requireString(json, "created_at");
    return task;
}

Json TaskResponse::toJson() const
{
    Json json{{"id", id.toStdString()}, {"terminal_id", terminalId.toStdString()},
        {"component_key", componentKey.toStdString()}, {"relative_expiration", relativeExpiration},
        {"method", method.toStdString()}};
    // Added between the fixed keys so that the output follows the field order, and left out
    // altogether when unset.
    if (payload)
        json["payload"] = *payload;
    json["status"] = status;
    if (result)
        json["result"] = *result;
    json["updated_at"] = updatedAt.toStdString();
    json["created_at"] = createdAt.toStdString();
    return json;
}
