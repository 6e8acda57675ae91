#include "ModifierItem.h"

#include "DecimalConverter.h"

ModifierItem ModifierItem::fromJson(const Json& object)
{
    json::requireObject(object, "ModifierItem");
    return ModifierItem{
        .name = json::readString(object, "name"),
        .quantity = DecimalConverter::read(object, "quantity"),
        .price = DecimalConverter::read(object, "price"),
        .cost = DecimalConverter::read(object, "cost"),
    };
}

Json ModifierItem::toJson() const
{
    Json result = Json::object();
    result["name"] = name.toStdString();
    result["quantity"] = DecimalConverter::toJson(quantity);
    result["price"] = DecimalConverter::toJson(price);
    result["cost"] = DecimalConverter::toJson(cost);
    return result;
}
