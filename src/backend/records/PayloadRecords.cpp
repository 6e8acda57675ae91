/*
 * Converts the pairing payload between JSON and nested records. Reading starts at RootPayload and
 * goes down through PayloadData to the connection and the terminal's details; each level requires
 * an object and throws on a missing key, so no half-filled pairing comes out. toJson builds the
 * same tree again. The base class compares and prints records by that JSON, so a field left out of
 * toJson would also be ignored by ==.
 */
#include "PayloadRecords.h"

#include "JsonRequired.h"

Connection Connection::fromJson(const Json& json)
{
    json::requireObject(json, typeName);
    // The leading {} stands for the base class, which aggregate initialisation counts as the first
    // element; the fields follow in the order of their declaration.
    return {{}, json::requireString(json, "terminal_id"), json::requireString(json, "component_name")};
}

Json Connection::toJson() const
{
    return Json{{"terminal_id", terminalId.toStdString()}, {"component_name", componentName.toStdString()}};
}

template <class Tag>
PosNamedItem<Tag> PosNamedItem<Tag>::fromJson(const Json& json)
{
    // typeName comes from the tag, so the shared code still checks under "PosTerminal" or
    // "PosTerminalGroup".
    json::requireObject(json, typeName);
    PosNamedItem item;
    item.id = json::requireString(json, "id");
    item.name = json::requireString(json, "name");
    return item;
}

template <class Tag>
Json PosNamedItem<Tag>::toJson() const
{
    return Json{{"id", id.toStdString()}, {"name", name.toStdString()}};
}

// These match the extern declarations in the header; another tag needs a line in both places.
template struct PosNamedItem<PosTerminalTag>;
template struct PosNamedItem<PosTerminalGroupTag>;

PosRestaurant PosRestaurant::fromJson(const Json& json)
{
    json::requireObject(json, typeName);
    return {{}, json::requireString(json, "name"), json::requireString(json, "company_name"),
        json::requireString(json, "address")};
}

Json PosRestaurant::toJson() const
{
    return Json{{"name", name.toStdString()}, {"company_name", companyName.toStdString()},
        {"address", address.toStdString()}};
}

TerminalInfo TerminalInfo::fromJson(const Json& json)
{
    json::requireObject(json, typeName);
    // requireRecord checks each value under its key before the record's own fromJson runs, so a
    // terminal that is not an object is reported as "terminal".
    return {{}, json::requireRecord<PosTerminal>(json, "terminal"),
        json::requireRecord<PosTerminalGroup>(json, "terminal_group"),
        json::requireRecord<PosRestaurant>(json, "restaurant")};
}

Json TerminalInfo::toJson() const
{
    return Json{{"terminal", terminal.toJson()}, {"terminal_group", terminalGroup.toJson()},
        {"restaurant", restaurant.toJson()}};
}

PayloadData PayloadData::fromJson(const Json& json)
{
    json::requireObject(json, typeName);
    return {{}, json::requireRecord<Connection>(json, "connection"),
        json::requireRecord<TerminalInfo>(json, "terminal_info")};
}

Json PayloadData::toJson() const
{
    return Json{{"connection", connection.toJson()}, {"terminal_info", terminalInfo.toJson()}};
}

RootPayload RootPayload::fromJson(const Json& json)
{
    json::requireObject(json, typeName);
    // No range is checked here: a code with 0 seconds left is read like any other.
    return {{}, json::requireInt(json, "seconds_left"), json::requireRecord<PayloadData>(json, "payload")};
}

Json RootPayload::toJson() const
{
    return Json{{"seconds_left", secondsLeft}, {"payload", payload.toJson()}};
}
