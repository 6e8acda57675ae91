#pragma once

#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <concepts>
#include <optional>
#include <stdexcept>
#include <string_view>

// JSON of wire and stored records: keeps key order and tells integers from reals.
using Json = nlohmann::ordered_json;
class JsonNode; // a value of a JsonDocument (JsonDocument.h)

// A record could not be read from JSON (wrong type, unsupported value).
class JsonParseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    explicit JsonParseError(const QString& message) : std::runtime_error(message.toStdString()) { }
};

inline QString toQString(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Strict readers: a missing key or null gives the default; a value of another JSON type throws
// JsonParseError naming the key. Each reads a Json tree or a JsonDocument's JsonNode (JsonDocument.h).
namespace json {

// Texts nested deeper are refused: no record nests more than a few levels, and the JSON library copies,
// compares and writes out its trees by recursion, which a text of a few hundred kilobytes nested a hundred
// thousand levels deep would carry past the end of the thread's stack (a Windows thread has 1 MiB).
inline constexpr int maxNesting = 512;

Json parse(const QString& text); // throws JsonParseError
Json parse(const QByteArray& bytes);
QString dump(const Json& value);

const Json* find(const Json& object, const char* key); // nullptr when missing or null
inline std::string_view textOf(const Json& value)
{
    return value.get_ref<const std::string&>();
}
// The value as a tree of its own: a Json is itself.
inline const Json& tree(const Json& value)
{
    return value;
}
// The same for the values of a JsonDocument (defined in JsonDocument.h). Templates, so that a Json never
// tries its conversion to an unknown type for them.
template <std::same_as<JsonNode> Node>
const Node* find(const Node& object, const char* key);
template <std::same_as<JsonNode> Node>
std::string_view textOf(const Node& value);
template <std::same_as<JsonNode> Node>
QString dump(const Node& value);
template <std::same_as<JsonNode> Node>
Json tree(const Node& value);

template <class Node>
void requireObject(const Node& value, const char* what);
template <class Node>
std::optional<QString> readOptionalString(const Node& object, const char* key);
template <class Node>
QString readString(const Node& object, const char* key, const QString& fallback = {});
template <class Node>
bool readBool(const Node& object, const char* key, bool fallback = false);
template <class Node>
std::optional<bool> readOptionalBool(const Node& object, const char* key);
// Any JSON number, fraction dropped toward zero; numbers beyond the range of qint64 saturate.
template <class Node>
qint64 readTruncatedInt(const Node& object, const char* key, qint64 fallback = 0);
template <class Node>
double readDouble(const Node& object, const char* key, double fallback = 0);
template <class Node>
QStringList readStringList(const Node& object, const char* key);

template <class T, class Node>
QList<T> readObjectList(const Node& object, const char* key)
{
    QList<T> result;
    const Node* list = find(object, key);
    if (!list)
        return result;
    if (!list->is_array())
        throw JsonParseError(QStringLiteral("`%1` is not a list").arg(QLatin1String(key)));
    result.reserve(static_cast<qsizetype>(list->size()));
    for (const Node& element : *list) {
        requireObject(element, key);
        result.append(T::fromJson(element));
    }
    return result;
}

template <class T, class Node>
std::optional<T> readOptionalObject(const Node& object, const char* key)
{
    const Node* value = find(object, key);
    if (!value)
        return std::nullopt;
    requireObject(*value, key);
    return T::fromJson(*value);
}

template <class T, class Node>
T readObject(const Node& object, const char* key)
{
    return readOptionalObject<T>(object, key).value_or(T{});
}

Json fromStringList(const QStringList& list);

// A JSON array of the records' toJson().
template <class T>
Json toJsonList(const QList<T>& list)
{
    Json result = Json::array();
    for (const T& element : list)
        result.push_back(element.toJson());
    return result;
}

} // namespace json

// Tolerant conversion to a flag: booleans, the texts true/false/1/0/yes/no/on/off in any letter case
// (not trimmed), and numbers equal to 1 or 0. Anything else is absent.
std::optional<bool> asBool(const Json& value);
