/*
 * Turns JSON values into optional doubles and back; a text that does not parse ends as an absent
 * value, not as an exception.
 */
#include "DoubleNullableStringConverter.h"

#include <cmath>

std::optional<double> DoubleNullableStringConverter::fromJson(const Json& value)
{
    if (value.is_null())
        return std::nullopt;
    if (value.is_number())
        return value.get<double>();
    QString text
        = value.is_string() ? QString::fromStdString(value.get_ref<const std::string&>()) : json::dump(value);
    text.remove(QLatin1Char(' '));
    bool ok = false;
    const double number = text.toDouble(&ok);
    if (!ok || !std::isfinite(number))
        return std::nullopt;
    return number;
}

Json DoubleNullableStringConverter::toJson(std::optional<double> value)
{
    return value ? Json(*value) : Json(nullptr);
}

std::optional<double> DoubleNullableStringConverter::read(const Json& object, const char* key)
{
    const Json* value = json::find(object, key);
    return value ? fromJson(*value) : std::nullopt;
}
