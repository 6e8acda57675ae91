#include "DecimalConverter.h"

#include <cstdint>

Decimal DecimalConverter::fromJson(const Json& value, const char* key)
{
    if (value.is_null())
        return Decimal();
    if (value.is_number_integer()) {
        if (value.is_number_unsigned())
            return Decimal(value.get<std::uint64_t>());
        return Decimal(value.get<std::int64_t>());
    }
    // A real number's text form is its shortest round-trip text ("12.5", "1e+20").
    const std::string text = value.is_string() ? value.get_ref<const std::string&>() : value.dump();
    if (auto decimal = Decimal::tryParse(text))
        return std::move(*decimal);
    throw JsonParseError(QStringLiteral("`%1` is not a decimal: %2")
                             .arg(QLatin1String(key), QString::fromStdString(text.substr(0, 64))));
}

Json DecimalConverter::toJson(const Decimal& value)
{
    return value.toStdString();
}

Decimal DecimalConverter::read(const Json& object, const char* key)
{
    const Json* value = json::find(object, key);
    return value ? fromJson(*value, key) : Decimal();
}
