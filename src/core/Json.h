#pragma once

#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <optional>
#include <stdexcept>

// JSON of wire and stored records: keeps key order and tells integers from reals.
using Json = nlohmann::ordered_json;

// A record could not be read from JSON (wrong type, unsupported value).
class JsonParseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    explicit JsonParseError(const QString& message) : std::runtime_error(message.toStdString()) { }
};

inline QString toQString(const std::string& text)
{
    return QString::fromStdString(text);
}

// Strict readers: a missing key or null gives the default; a value of another JSON type throws
// JsonParseError naming the key.
namespace json {

Json parse(const QString& text); // throws JsonParseError
Json parse(const QByteArray& bytes);
QString dump(const Json& value);

const Json* find(const Json& object, const char* key); // nullptr when missing or null
void requireObject(const Json& value, const char* what);

QString readString(const Json& object, const char* key, const QString& fallback = {});
std::optional<QString> readOptionalString(const Json& object, const char* key);
bool readBool(const Json& object, const char* key, bool fallback = false);
std::optional<bool> readOptionalBool(const Json& object, const char* key);
// Any JSON number, fraction dropped toward zero; numbers beyond the range of qint64 saturate.
qint64 readTruncatedInt(const Json& object, const char* key, qint64 fallback = 0);
double readDouble(const Json& object, const char* key, double fallback = 0);
QStringList readStringList(const Json& object, const char* key);

template <class T>
QList<T> readObjectList(const Json& object, const char* key)
{
    QList<T> result;
    const Json* list = find(object, key);
    if (!list)
        return result;
    if (!list->is_array())
        throw JsonParseError(QStringLiteral("`%1` is not a list").arg(QLatin1String(key)));
    result.reserve(static_cast<qsizetype>(list->size()));
    for (const Json& element : *list) {
        requireObject(element, key);
        result.append(T::fromJson(element));
    }
    return result;
}

template <class T>
std::optional<T> readOptionalObject(const Json& object, const char* key)
{
    const Json* value = find(object, key);
    if (!value)
        return std::nullopt;
    requireObject(*value, key);
    return T::fromJson(*value);
}

template <class T>
T readObject(const Json& object, const char* key)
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
