#include "Json.h"

#include "JsonTreeEvents.h"

#include <rapidjson/error/en.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace json {

Json parse(const QString& text)
{
    return parse(text.toUtf8());
}

Json parse(const QByteArray& bytes)
{
    JsonTreeEvents events;
    const rapidjson::ParseResult result = readJsonText(bytes, events);
    if (result.IsError()) {
        const char* reason = result.Code() == rapidjson::kParseErrorTermination && events.refusal()
            ? events.refusal()
            : rapidjson::GetParseError_En(result.Code());
        throw JsonParseError(
            QStringLiteral("invalid JSON at offset %1: %2").arg(result.Offset()).arg(QLatin1String(reason)));
    }
    return events.builder().take();
}

QString dump(const Json& value)
{
    return QString::fromStdString(value.dump(-1, ' ', false, Json::error_handler_t::replace));
}

const Json* find(const Json& object, const char* key)
{
    if (!object.is_object())
        return nullptr;
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return nullptr;
    return &*it;
}

void requireObject(const Json& value, const char* what)
{
    if (!value.is_object())
        throw JsonParseError(QStringLiteral("`%1` is not an object").arg(QLatin1String(what)));
}

namespace {
constexpr auto maxInt = static_cast<std::uint64_t>(std::numeric_limits<qint64>::max());

// Drops the fraction toward zero; numbers beyond the range of qint64 saturate (a plain cast would be
// undefined behaviour for them).
qint64 truncateToInt(double number)
{
    constexpr double limit = 9223372036854775808.0; // 2^63
    if (std::isnan(number))
        return 0;
    if (number >= limit)
        return std::numeric_limits<qint64>::max();
    if (number <= -limit)
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(number);
}

[[noreturn]] void wrongType(const char* key, const char* expected)
{
    throw JsonParseError(QStringLiteral("`%1` is not a %2").arg(QLatin1String(key), QLatin1String(expected)));
}
} // namespace

std::optional<QString> readOptionalString(const Json& object, const char* key)
{
    const Json* value = find(object, key);
    if (!value)
        return std::nullopt;
    if (!value->is_string())
        wrongType(key, "string");
    return QString::fromStdString(value->get_ref<const std::string&>());
}

QString readString(const Json& object, const char* key, const QString& fallback)
{
    return readOptionalString(object, key).value_or(fallback);
}

std::optional<bool> readOptionalBool(const Json& object, const char* key)
{
    const Json* value = find(object, key);
    if (!value)
        return std::nullopt;
    if (!value->is_boolean())
        wrongType(key, "bool");
    return value->get<bool>();
}

bool readBool(const Json& object, const char* key, bool fallback)
{
    return readOptionalBool(object, key).value_or(fallback);
}

qint64 readTruncatedInt(const Json& object, const char* key, qint64 fallback)
{
    const Json* value = find(object, key);
    if (!value)
        return fallback;
    if (value->is_number_unsigned())
        return static_cast<qint64>(std::min<std::uint64_t>(value->get<std::uint64_t>(), maxInt));
    if (value->is_number_integer())
        return value->get<qint64>();
    if (value->is_number_float())
        return truncateToInt(value->get<double>());
    wrongType(key, "number");
}

double readDouble(const Json& object, const char* key, double fallback)
{
    const Json* value = find(object, key);
    if (!value)
        return fallback;
    if (!value->is_number())
        wrongType(key, "number");
    return value->get<double>();
}

QStringList readStringList(const Json& object, const char* key)
{
    QStringList result;
    const Json* list = find(object, key);
    if (!list)
        return result;
    if (!list->is_array())
        wrongType(key, "list");
    for (const Json& element : *list) {
        if (!element.is_string())
            wrongType(key, "list of strings");
        result.append(QString::fromStdString(element.get_ref<const std::string&>()));
    }
    return result;
}

Json fromStringList(const QStringList& list)
{
    Json result = Json::array();
    for (const QString& s : list)
        result.push_back(s.toStdString());
    return result;
}

} // namespace json

std::optional<bool> asBool(const Json& value)
{
    if (value.is_null())
        return std::nullopt;
    if (value.is_boolean())
        return value.get<bool>();
    if (value.is_string()) {
        const QString text = QString::fromStdString(value.get_ref<const std::string&>()).toLower();
        if (text == u"true" || text == u"1" || text == u"yes" || text == u"on")
            return true;
        if (text == u"false" || text == u"0" || text == u"no" || text == u"off")
            return false;
        return std::nullopt;
    }
    if (value.is_number()) {
        const double number = value.get<double>();
        if (number == 1)
            return true;
        if (number == 0)
            return false;
    }
    return std::nullopt;
}
