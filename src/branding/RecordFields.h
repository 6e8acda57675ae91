#pragma once

#include "Json.h"
#include "ValueCodecs.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

// Reading and writing one field of a build configuration record. Each record lists its fields once
// (key and member) and hands every field to these overloads, chosen by the member's type:
// - a plain QString / QStringList / QList has a default (empty) and is always written;
// - a std::optional member is missing when the key is absent or null, and a missing value is not
//   written;
// - a value of the wrong JSON type throws JsonParseError naming the key.
namespace fields {

// An object of named values in document order ("category_schedule", "onboarding").
template <class T>
using Named = QList<std::pair<QString, T>>;

inline void read(const Json& object, const char* key, QString& out)
{
    out = json::readString(object, key);
}
inline void write(Json& object, const char* key, const QString& value)
{
    object[key] = value.toStdString();
}

inline void read(const Json& object, const char* key, std::optional<QString>& out)
{
    out = json::readOptionalString(object, key);
}
inline void write(Json& object, const char* key, const std::optional<QString>& value)
{
    if (value)
        object[key] = value->toStdString();
}

inline void read(const Json& object, const char* key, qint64& out)
{
    out = json::readTruncatedInt(object, key);
}
inline void write(Json& object, const char* key, qint64 value)
{
    object[key] = value;
}

// Flags and values kept as they were written.
inline void read(const Json& object, const char* key, std::optional<Json>& out)
{
    const Json* value = json::find(object, key);
    out = value ? std::optional<Json>(*value) : std::nullopt;
}
inline void write(Json& object, const char* key, const std::optional<Json>& value)
{
    if (value)
        object[key] = *value;
}

inline void read(const Json& object, const char* key, std::optional<QColor>& out)
{
    const std::optional<QString> text = json::readOptionalString(object, key);
    out = text ? std::optional<QColor>(asColor(*text)) : std::nullopt;
}
inline void write(Json& object, const char* key, const std::optional<QColor>& value)
{
    if (value)
        object[key] = colorToText(*value).toStdString();
}

inline void read(const Json& object, const char* key, std::optional<double>& out)
{
    const Json* value = json::find(object, key);
    out = value ? asDoubleNullable(*value) : std::nullopt;
}
inline void write(Json& object, const char* key, const std::optional<double>& value)
{
    if (value)
        object[key] = *value;
}

inline void read(const Json& object, const char* key, QStringList& out)
{
    out = json::readStringList(object, key);
}
inline void write(Json& object, const char* key, const QStringList& value)
{
    object[key] = json::fromStringList(value);
}

inline void read(const Json& object, const char* key, std::optional<QStringList>& out)
{
    out = json::find(object, key) ? std::optional(json::readStringList(object, key)) : std::nullopt;
}
inline void write(Json& object, const char* key, const std::optional<QStringList>& value)
{
    if (value)
        object[key] = json::fromStringList(*value);
}

// Records: T::fromJson(const Json&) and T::toJson().
template <class T>
void read(const Json& object, const char* key, T& out)
{
    out = json::readObject<T>(object, key);
}
template <class T>
void write(Json& object, const char* key, const T& value)
{
    object[key] = value.toJson();
}

template <class T>
void read(const Json& object, const char* key, std::optional<T>& out)
{
    out = json::readOptionalObject<T>(object, key);
}
template <class T>
void write(Json& object, const char* key, const std::optional<T>& value)
{
    if (value)
        object[key] = value->toJson();
}

template <class T>
void read(const Json& object, const char* key, QList<T>& out)
{
    out = json::readObjectList<T>(object, key);
}
template <class T>
void write(Json& object, const char* key, const QList<T>& value)
{
    Json list = Json::array();
    for (const T& element : value)
        list.push_back(element.toJson());
    object[key] = std::move(list);
}

template <class T>
void read(const Json& object, const char* key, std::optional<QList<T>>& out)
{
    out = json::find(object, key) ? std::optional(json::readObjectList<T>(object, key)) : std::nullopt;
}
template <class T>
void write(Json& object, const char* key, const std::optional<QList<T>>& value)
{
    if (value)
        write(object, key, *value);
}

// Named values: each member read like a field of its own.
template <class T>
void read(const Json& object, const char* key, std::optional<Named<T>>& out)
{
    const Json* named = json::find(object, key);
    if (!named) {
        out.reset();
        return;
    }
    json::requireObject(*named, key);
    Named<T> result;
    for (auto it = named->begin(); it != named->end(); ++it) {
        T value{};
        read(*named, it.key().c_str(), value);
        result.append({QString::fromStdString(it.key()), std::move(value)});
    }
    out = std::move(result);
}
template <class T>
void write(Json& object, const char* key, const std::optional<Named<T>>& value)
{
    if (!value)
        return;
    Json named = Json::object();
    for (const auto& [name, element] : *value)
        write(named, name.toUtf8().constData(), element);
    object[key] = std::move(named);
}

// Reads every field a record lists: `visit(self, reader)` calls reader(key, member) for each field.
template <class Record>
Record readRecord(const Json& object)
{
    Record record;
    Record::visitFields(record, [&](const char* key, auto& member) { read(object, key, member); });
    return record;
}

template <class Record>
Json writeRecord(const Record& record)
{
    Json object = Json::object();
    Record::visitFields(record, [&](const char* key, const auto& member) { write(object, key, member); });
    return object;
}

} // namespace fields

// Base of a record that lists its fields with `visitFields`: gives it fromJson and toJson.
template <class Record>
struct JsonRecord {
    static Record fromJson(const Json& json) { return fields::readRecord<Record>(json); }
    Json toJson() const { return fields::writeRecord(static_cast<const Record&>(*this)); }
};
