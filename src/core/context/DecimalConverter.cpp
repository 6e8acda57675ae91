#include "DecimalConverter.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <string_view>

Decimal DecimalConverter::fromJson(const Json& value, const char* key)
{
    if (value.is_null())
        return Decimal();
    if (value.is_number_integer()) {
        if (value.is_number_unsigned())
            return Decimal(value.get<std::uint64_t>());
        return Decimal(value.get<std::int64_t>());
    }
    if (value.is_number_float()) {
        // A real number stands for its shortest round-trip text ("12.5", "1e+20"), which always parses.
        std::array<char, 32> text{};
        const auto end = std::to_chars(text.data(), text.data() + text.size(), value.get<double>()).ptr;
        return Decimal::parse(std::string_view(text.data(), static_cast<std::size_t>(end - text.data())));
    }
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
