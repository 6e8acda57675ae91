#pragma once

#include "Json.h"

// Readers for records whose keys are required: a missing key, null, or a value of another JSON type
// throws JsonParseError naming the key. Each reads a Json tree or a JsonDocument's JsonNode.
namespace json {

template <class Node>
const Node& require(const Node& object, const char* key);
template <class Node>
QString requireString(const Node& object, const char* key);
// Any JSON number, fraction dropped toward zero.
template <class Node>
qint64 requireInt(const Node& object, const char* key);
template <class Node>
const Node& requireArray(const Node& object, const char* key);
template <class Node>
const Node& requireObjectValue(const Node& object, const char* key);

template <class T, class Node>
T requireRecord(const Node& object, const char* key)
{
    return T::fromJson(requireObjectValue(object, key));
}

// A JSON object, or JsonParseError naming what was expected.
Json parseObject(const QString& text, const char* what);

} // namespace json
