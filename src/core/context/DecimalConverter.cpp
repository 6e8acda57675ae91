/*
 * Reads decimal amounts from JSON and keeps them within plus or minus tillLimit. read finds the
 * field, readDecimal converts it by its JSON type, and withinTill checks the result; readDouble
 * applies the same limit to plain doubles. For decimals, a missing or null field gives zero, while
 * unreadable text or an amount out of range throws JsonParseError naming the key.
 */
#include "DecimalConverter.h"

#include "JsonDocument.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string_view>

namespace {

[[noreturn]] void beyondTill(const char* key, const QString& text)
{
    // Cut to 64 characters, so a huge value cannot flood the error message.
    throw JsonParseError(
        QStringLiteral("`%1` is beyond any till: %2").arg(QLatin1String(key), text.left(64)));
}

Decimal withinTill(Decimal value, const char* key)
{
    static const Decimal limit(DecimalConverter::tillLimit);
    // The limit itself is still accepted, in both signs.
    if (value > limit || value < -limit)
        beyondTill(key, value.toString());
    return value;
}

template <class Node>
Decimal readDecimal(const Node& value, const char* key)
{
    if (value.is_null())
        return Decimal();
    if (value.is_number_integer()) {
        // Unsigned values count as integers too and are told apart first, because
        // 18446744073709551615 fits std::uint64_t but not std::int64_t.
        if (value.is_number_unsigned())
            return Decimal(value.template get<std::uint64_t>());
        return Decimal(value.template get<std::int64_t>());
    }
    if (value.is_number_float()) {
        // A real number stands for its shortest round-trip text ("12.5", "1e+20"), which always parses.
        std::array<char, 32> text{};
        // The shortest text of a double needs at most 24 characters, as in
        // -2.2250738585072014e-308, so the buffer suffices and the error code is not tested.
        const auto end
            = std::to_chars(text.data(), text.data() + text.size(), value.template get<double>()).ptr;
        return Decimal::parse(std::string_view(text.data(), static_cast<std::size_t>(end - text.data())));
    }
    const std::string dumped = value.is_string() ? std::string() : json::dump(value).toStdString();
    // For a non-string the view points into dumped, which therefore has to outlive it.
    const std::string_view text = value.is_string() ? json::textOf(value) : std::string_view(dumped);
    if (auto decimal = Decimal::tryParse(text))
        return std::move(*decimal);
    throw JsonParseError(
        QStringLiteral("`%1` is not a decimal: %2").arg(QLatin1String(key), toQString(text.substr(0, 64))));
}

} // namespace

template <class Node>
Decimal DecimalConverter::fromJson(const Node& value, const char* key)
{
    return withinTill(readDecimal(value, key), key);
}
template Decimal DecimalConverter::fromJson(const Json&, const char*);
template Decimal DecimalConverter::fromJson(const JsonNode&, const char*);

template <class Node>
double DecimalConverter::readDouble(const Node& object, const char* key)
{
    const double value = json::readDouble(object, key);
    // NaN compares false with the limit and would pass the second test, hence the finite test.
    if (!std::isfinite(value) || std::fabs(value) > static_cast<double>(tillLimit))
        beyondTill(key, QString::number(value));
    return value;
}
template double DecimalConverter::readDouble(const Json&, const char*);
template double DecimalConverter::readDouble(const JsonNode&, const char*);

Json DecimalConverter::toJson(const Decimal& value)
{
    // Written as a JSON string, so no digit is lost to a binary double; readDecimal accepts
    // strings and reads it back.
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
