#include "OrderItem.h"

OrderItem OrderItem::fromJson(const Json& object)
{
    json::requireObject(object, "OrderItem");
    return OrderItem{
        .itemType = json::readTruncatedInt(object, "itemType"),
        .primary = json::readObject<ProductItem>(object, "primary"),
        .secondary = json::readOptionalObject<ProductItem>(object, "secondary"),
        .modifiers = json::readObjectList<ModifierItem>(object, "modifiers"),
    };
}

Json OrderItem::toJson() const
{
    Json result = Json::object();
    result["itemType"] = itemType;
    result["primary"] = primary.toJson();
    if (secondary)
        result["secondary"] = secondary->toJson();
    result["modifiers"] = json::toJsonList(modifiers);
    return result;
}
