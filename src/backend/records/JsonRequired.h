#pragma once

#include "Json.h"

// Readers for records whose keys are required: a missing key, null, or a value of another JSON type
// throws JsonParseError naming the key.
namespace json {

const Json& require(const Json& object, const char* key);
QString requireString(const Json& object, const char* key);
// Any JSON number, fraction dropped toward zero.
qint64 requireInt(const Json& object, const char* key);
const Json& requireArray(const Json& object, const char* key);
const Json& requireObjectValue(const Json& object, const char* key);

template <class T>
T requireRecord(const Json& object, const char* key)
{
    return T::fromJson(requireObjectValue(object, key));
}

// A JSON object, or JsonParseError naming what was expected.
Json parseObject(const QString& text, const char* what);

} // namespace json
