/*
 * Maps one order line between JSON and its struct, leaving the content of products and modifiers
 * to their own types.
 */
#include "OrderItem.h"

#include "JsonDocument.h"

template <class Node>
OrderItem OrderItem::fromJson(const Node& object)
{
    json::requireObject(object, "OrderItem");
    return OrderItem{
        .itemType = json::readTruncatedInt(object, "itemType"),
        .primary = json::readObject<ProductItem>(object, "primary"),
        .secondary = json::readOptionalObject<ProductItem>(object, "secondary"),
        .modifiers = json::readObjectList<ModifierItem>(object, "modifiers"),
    };
}
template OrderItem OrderItem::fromJson(const Json&);
template OrderItem OrderItem::fromJson(const JsonNode&);

Json OrderItem::toJson() const
{
    Json result = Json::object();
    result["itemType"] = itemType;
    result["primary"] = primary.toJson();
    // Left out for a line with a single product, which keeps "no second product" distinct from a
    // second product whose fields are all empty.
    if (secondary)
        result["secondary"] = secondary->toJson();
    result["modifiers"] = json::toJsonList(modifiers);
    return result;
}
