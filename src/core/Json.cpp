/*
 * Turns JSON text into a Json tree, writes trees back as text, and reads typed fields out of
 * records with strict type checks. Parsing feeds the reader's events to a tree builder, whose
 * finished tree is then taken. The field readers go through find, which makes a missing key, a
 * null and a non-object look alike, so they test the type of a present value only and throw
 * through wrongType on a mismatch. They are templates, instantiated here for Json and JsonNode.
 * asBool stands apart: a mismatch gives it no value instead of an exception.
 */
#include "Json.h"

#include "JsonDocument.h"
#include "JsonEvents.h"
#include "JsonTreeBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace json {

Json parse(const QString& text)
{
    // Offsets in error messages therefore count UTF-8 bytes, not QString characters: an "é" before
    // the error counts as two.
    return parse(text.toUtf8());
}

Json parse(const QByteArray& bytes)
{
    JsonEvents<JsonTreeBuilder> events;
    // Throws on bad input before take() is reached, so a half-built tree never gets out.
    readJsonInto(bytes, events);
    return events.builder().take();
}

QString dump(const Json& value)
{
    // Indent -1 writes everything on one line. The replace handler puts U+FFFD for invalid UTF-8,
    // where the library's default would throw.
    return QString::fromStdString(value.dump(-1, ' ', false, Json::error_handler_t::replace));
}

const Json* find(const Json& object, const char* key)
{
    if (!object.is_object())
        return nullptr;
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return nullptr;
    // Points into `object`, so it is valid only while that tree lives unchanged.
    return &*it;
}

template <class Node>
void requireObject(const Node& value, const char* what)
{
    if (!value.is_object())
        throw JsonParseError(QStringLiteral("`%1` is not an object").arg(QLatin1String(what)));
}

namespace {
// Held as unsigned so that the clamp in readTruncatedInt compares two values of the same type.
constexpr auto maxInt = static_cast<std::uint64_t>(std::numeric_limits<qint64>::max());

// Drops the fraction toward zero; numbers beyond the range of qint64 saturate (a plain cast would be
// undefined behaviour for them).
qint64 truncateToInt(double number)
{
    // 2^63 is exact as a double, while the largest qint64, 2^63 - 1, is not and would round up to
    // it. Hence >= below: 2^63 itself no longer fits.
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

template <class Node>
std::optional<QString> readOptionalString(const Node& object, const char* key)
{
    const Node* value = find(object, key);
    if (!value)
        return std::nullopt;
    if (!value->is_string())
        wrongType(key, "string");
    // Copies the text, so the result may outlive the tree or document it came from.
    return toQString(textOf(*value));
}

template <class Node>
QString readString(const Node& object, const char* key, const QString& fallback)
{
    return readOptionalString(object, key).value_or(fallback);
}

template <class Node>
std::optional<bool> readOptionalBool(const Node& object, const char* key)
{
    const Node* value = find(object, key);
    if (!value)
        return std::nullopt;
    // Strict, unlike asBool: a 1 or "true" here throws.
    if (!value->is_boolean())
        wrongType(key, "bool");
    return value->template get<bool>();
}

template <class Node>
bool readBool(const Node& object, const char* key, bool fallback)
{
    return readOptionalBool(object, key).value_or(fallback);
}

template <class Node>
qint64 readTruncatedInt(const Node& object, const char* key, qint64 fallback)
{
    const Node* value = find(object, key);
    if (!value)
        return fallback;
    // Must come before the next test, which unsigned values pass too. Read as signed,
    // 9223372036854775808 would turn negative; here it is cut to 9223372036854775807.
    if (value->is_number_unsigned())
        return static_cast<qint64>(std::min<std::uint64_t>(value->template get<std::uint64_t>(), maxInt));
    if (value->is_number_integer())
        return value->template get<qint64>();
    if (value->is_number_float())
        return truncateToInt(value->template get<double>());
    wrongType(key, "number");
}

template <class Node>
double readDouble(const Node& object, const char* key, double fallback)
{
    const Node* value = find(object, key);
    if (!value)
        return fallback;
    if (!value->is_number())
        wrongType(key, "number");
    return value->template get<double>();
}

template <class Node>
QStringList readStringList(const Node& object, const char* key)
{
    QStringList result;
    const Node* list = find(object, key);
    if (!list)
        return result;
    if (!list->is_array())
        wrongType(key, "list");
    for (const Node& element : *list) {
        // A null inside the list throws as well; only a null in place of the whole list counts as
        // absent.
        if (!element.is_string())
            wrongType(key, "list of strings");
        result.append(toQString(textOf(element)));
    }
    return result;
}

// Every reader for both kinds of tree.
#define GS_JSON_READERS(Node)                                                                            \
    template void requireObject(const Node&, const char*);                                               \
    template std::optional<QString> readOptionalString(const Node&, const char*);                        \
    template QString readString(const Node&, const char*, const QString&);                               \
    template bool readBool(const Node&, const char*, bool);                                              \
    template std::optional<bool> readOptionalBool(const Node&, const char*);                             \
    template qint64 readTruncatedInt(const Node&, const char*, qint64);                                  \
    template double readDouble(const Node&, const char*, double);                                        \
    template QStringList readStringList(const Node&, const char*);
// The template bodies are visible in this source file only, so other files link against these
// instantiations. A new reader needs its own line in the macro.
GS_JSON_READERS(Json)
GS_JSON_READERS(JsonNode)
#undef GS_JSON_READERS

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
        // Compared as a double, so 1.0 is true as well, while 0.5 or 2 falls through to no value.
        const double number = value.get<double>();
        if (number == 1)
            return true;
        if (number == 0)
            return false;
    }
    return std::nullopt;
}
