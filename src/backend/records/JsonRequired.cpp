#include "JsonRequired.h"

namespace json {

const Json& require(const Json& object, const char* key)
{
    if (const Json* value = find(object, key))
        return *value;
    throw JsonParseError(QStringLiteral("`%1` is required").arg(QLatin1String(key)));
}

QString requireString(const Json& object, const char* key)
{
    const Json& value = require(object, key);
    if (!value.is_string())
        throw JsonParseError(QStringLiteral("`%1` is not a string").arg(QLatin1String(key)));
    return QString::fromStdString(value.get_ref<const std::string&>());
}

qint64 requireInt(const Json& object, const char* key)
{
    require(object, key);
    return readTruncatedInt(object, key);
}

const Json& requireArray(const Json& object, const char* key)
{
    const Json& value = require(object, key);
    if (!value.is_array())
        throw JsonParseError(QStringLiteral("`%1` is not a list").arg(QLatin1String(key)));
    return value;
}

const Json& requireObjectValue(const Json& object, const char* key)
{
    const Json& value = require(object, key);
    requireObject(value, key);
    return value;
}

Json parseObject(const QString& text, const char* what)
{
    Json value = parse(text);
    requireObject(value, what);
    return value;
}

} // namespace json
