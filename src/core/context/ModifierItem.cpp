/*
 * Reads a modifier from either JSON form and writes it back, its three amounts passing through
 * DecimalConverter so that they stay exact decimals.
 */
#include "ModifierItem.h"

#include "JsonDocument.h"

#include "DecimalConverter.h"

template <class Node>
ModifierItem ModifierItem::fromJson(const Node& object)
{
    json::requireObject(object, "ModifierItem");
    return ModifierItem{
        .name = json::readString(object, "name"),
        .quantity = DecimalConverter::read(object, "quantity"),
        .price = DecimalConverter::read(object, "price"),
        .cost = DecimalConverter::read(object, "cost"),
    };
}
template ModifierItem ModifierItem::fromJson(const Json&);
template ModifierItem ModifierItem::fromJson(const JsonNode&);

Json ModifierItem::toJson() const
{
    Json result = Json::object();
    result["name"] = name.toStdString();
    // Amounts go out as JSON strings, so a quantity read from the number 2 is written as "2"; the
    // reader takes both forms.
    result["quantity"] = DecimalConverter::toJson(quantity);
    result["price"] = DecimalConverter::toJson(price);
    result["cost"] = DecimalConverter::toJson(cost);
    return result;
}
