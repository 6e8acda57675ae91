#include "DecimalConverter.h"

#include "JsonDocument.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <string_view>

template <class Node>
Decimal DecimalConverter::fromJson(const Node& value, const char* key)
{
    if (value.is_null())
        return Decimal();
    if (value.is_number_integer()) {
        if (value.is_number_unsigned())
            return Decimal(value.template get<std::uint64_t>());
        return Decimal(value.template get<std::int64_t>());
    }
    if (value.is_number_float()) {
        // A real number stands for its shortest round-trip text ("12.5", "1e+20"), which always parses.
        std::array<char, 32> text{};
        const auto end
            = std::to_chars(text.data(), text.data() + text.size(), value.template get<double>()).ptr;
        return Decimal::parse(std::string_view(text.data(), static_cast<std::size_t>(end - text.data())));
    }
    const std::string dumped = value.is_string() ? std::string() : json::dump(value).toStdString();
    const std::string_view text = value.is_string() ? json::textOf(value) : std::string_view(dumped);
    if (auto decimal = Decimal::tryParse(text))
        return std::move(*decimal);
    throw JsonParseError(QStringLiteral("`%1` is not a decimal: %2")
                             .arg(QLatin1String(key), toQString(text.substr(0, 64))));
}
template Decimal DecimalConverter::fromJson(const Json&, const char*);
template Decimal DecimalConverter::fromJson(const JsonNode&, const char*);

Json DecimalConverter::toJson(const Decimal& value)
{
    return value.toStdString();
}

template <class Node>
Decimal DecimalConverter::read(const Node& object, const char* key)
{
    const Node* value = json::find(object, key);
    return value ? fromJson(*value, key) : Decimal();
}
template Decimal DecimalConverter::read(const Json&, const char*);
template Decimal DecimalConverter::read(const JsonNode&, const char*);
