/*
 * Reads required keys from a JSON object and reports a missing key or a wrong type as a
 * JsonParseError. The typed readers all fetch the value through require and then look at its type.
 * The templates are defined here, not in the header, so they exist only for the tree types
 * instantiated at the end.
 */
#include "JsonRequired.h"

#include "JsonDocument.h"

namespace json {

template <class Node>
const Node& require(const Node& object, const char* key)
{
    // The result refers into the tree and must not outlive it.
    if (const Node* value = find(object, key))
        return *value;
    throw JsonParseError(QStringLiteral("`%1` is required").arg(QLatin1String(key)));
}

template <class Node>
QString requireString(const Node& object, const char* key)
{
    const Node& value = require(object, key);
    if (!value.is_string())
        throw JsonParseError(QStringLiteral("`%1` is not a string").arg(QLatin1String(key)));
    return toQString(textOf(value));
}

template <class Node>
qint64 requireInt(const Node& object, const char* key)
{
    // Called only for its exception, so that a missing key is reported as required before the
    // number is read.
    require(object, key);
    return readTruncatedInt(object, key);
}

template <class Node>
const Node& requireArray(const Node& object, const char* key)
{
    const Node& value = require(object, key);
    if (!value.is_array())
        throw JsonParseError(QStringLiteral("`%1` is not a list").arg(QLatin1String(key)));
    return value;
}

template <class Node>
const Node& requireObjectValue(const Node& object, const char* key)
{
    const Node& value = require(object, key);
    // Passes the key as the expected name, so the error points to the place in the parent object.
    requireObject(value, key);
    return value;
}

// Every reader for both kinds of tree.
#define GS_JSON_REQUIRED_READERS(Node)                                                                    \
    template const Node& require(const Node&, const char*);                                               \
    template QString requireString(const Node&, const char*);                                             \
    template qint64 requireInt(const Node&, const char*);                                                 \
    template const Node& requireArray(const Node&, const char*);                                          \
    template const Node& requireObjectValue(const Node&, const char*);
// A new reader has to join the macro's list, or its callers fail to link. requireRecord needs no
// entry, as the header defines it.
GS_JSON_REQUIRED_READERS(Json)
GS_JSON_REQUIRED_READERS(JsonNode)
#undef GS_JSON_REQUIRED_READERS

Json parseObject(const QString& text, const char* what)
{
    Json value = parse(text);
    requireObject(value, what);
    return value;
}

} // namespace json
