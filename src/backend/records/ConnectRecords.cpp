/*
 * Reads and writes the JSON of the connect call. ConnectResponse::fromJson descends through the
 * broker account and the terminal configuration, and a missing required key at either level
 * throws, so the caller gets a whole record or none. Reading a broker account also changes the log
 * mask. The toJson methods use the same keys, so a written response can be read again.
 */
#include "ConnectRecords.h"

#include "JsonRequired.h"
#include "SecretMask.h"

Json Attribute::toJson() const
{
    return Json{{"key", key.toStdString()}, {"value", value.toStdString()}};
}

Json ConnectData::toJson() const
{
    // An explicit array, so that no attributes are written as [] and not as null.
    Json list = Json::array();
    for (const Attribute& attribute : attributes)
        list.push_back(attribute.toJson());
    return Json{{"attributes", list}};
}

RabbitMQConfig RabbitMQConfig::fromJson(const Json& json)
{
    json::requireObject(json, "RabbitMQConfig");
    // The values follow the field order of the struct. All five are strings, so a swapped pair
    // would still compile.
    RabbitMQConfig config{json::requireString(json, "user"), json::requireString(json, "password"),
        json::requireString(json, "vhost"), json::requireString(json, "host"),
        json::requireString(json, "port")};
    // Reached only when all five keys were read; a rejected answer leaves the previous password
    // masked.
    SecretMask::replace(QStringLiteral("RabbitMQConfig"), {config.password});
    return config;
}

Json RabbitMQConfig::toJson() const
{
    return Json{{"user", user.toStdString()}, {"password", password.toStdString()},
        {"vhost", vhost.toStdString()}, {"host", host.toStdString()}, {"port", port.toStdString()}};
}

TerminalConfigData TerminalConfigData::fromJson(const Json& json)
{
    json::requireObject(json, "TerminalConfigData");
    TerminalConfigData data;
    // Without the key the optional stays empty, which keeps "not configured" apart from a timeout
    // of 0.
    if (json::find(json, "session_timeout_minutes"))
        data.sessionTimeoutMinutes = json::readTruncatedInt(json, "session_timeout_minutes");
    data.settingsPin = json::readOptionalString(json, "settings_pin");
    return data;
}

Json TerminalConfigData::toJson() const
{
    Json json = Json::object();
    // Tests whether a value is present, not the number, so a timeout of 0 is written too.
    if (sessionTimeoutMinutes)
        json["session_timeout_minutes"] = *sessionTimeoutMinutes;
    if (settingsPin)
        json["settings_pin"] = settingsPin->toStdString();
    return json;
}

TerminalConfig TerminalConfig::fromJson(const Json& json)
{
    json::requireObject(json, "TerminalConfig");
    return {json::readOptionalObject<TerminalConfigData>(json, "data")};
}

Json TerminalConfig::toJson() const
{
    Json json = Json::object();
    if (data)
        json["data"] = data->toJson();
    return json;
}

ConnectResponse ConnectResponse::fromJson(const Json& json)
{
    json::requireObject(json, "ConnectResponse");
    ConnectResponse response;
    response.id = json::requireString(json, "id");
    response.number = json::requireInt(json, "number");
    response.rabbitMqConfig = json::requireRecord<RabbitMQConfig>(json, "rabbit_mq_config");
    response.config = json::requireRecord<TerminalConfig>(json, "config");
    // Only checked to be lists; their elements are not looked at.
    response.attributes = json::requireArray(json, "attributes");
    response.tasks = json::requireArray(json, "tasks");
    return response;
}

Json ConnectResponse::toJson() const
{
    return Json{{"id", id.toStdString()}, {"number", number}, {"rabbit_mq_config", rabbitMqConfig.toJson()},
        {"config", config.toJson()}, {"attributes", attributes}, {"tasks", tasks}};
}

ConnectResponse ConnectResponse::withConfig(TerminalConfig newConfig) const
{
    ConnectResponse copy = *this;
    copy.config = std::move(newConfig);
    return copy;
}
