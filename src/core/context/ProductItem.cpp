/*
 * Maps a product and its modifiers between JSON and the struct, adds up their costs for the order
 * total, and tells whether there is anything to show.
 */
#include "ProductItem.h"

#include "JsonDocument.h"

#include "DecimalConverter.h"

template <class Node>
ProductItem ProductItem::fromJson(const Node& object)
{
    json::requireObject(object, "ProductItem");
    return ProductItem{
        .name = json::readString(object, "name"),
        .quantity = DecimalConverter::read(object, "quantity"),
        .price = DecimalConverter::read(object, "price"),
        .cost = DecimalConverter::read(object, "cost"),
        .modifiers = json::readObjectList<ModifierItem>(object, "modifiers"),
    };
}
template ProductItem ProductItem::fromJson(const Json&);
template ProductItem ProductItem::fromJson(const JsonNode&);

Json ProductItem::toJson() const
{
    Json result = Json::object();
    result["name"] = name.toStdString();
    result["quantity"] = DecimalConverter::toJson(quantity);
    result["price"] = DecimalConverter::toJson(price);
    result["cost"] = DecimalConverter::toJson(cost);
    result["modifiers"] = json::toJsonList(modifiers);
    return result;
}

Decimal ProductItem::getTotalPrice() const
{
    // A cost of 300 with modifiers costing 40 and 25 gives 365; a modifier's quantity is not
    // multiplied in.
    Decimal total = cost;
    for (const ModifierItem& modifier : modifiers)
        total += modifier.cost;
    return total;
}

bool ProductItem::isEmpty() const
{
    // Each condition must hold: a quantity of 2 is enough to make a nameless product with a price
    // of 0 count as not empty.
    return name.isEmpty() && modifiers.isEmpty() && (quantity.isZero() || quantity == Decimal(1))
        && price.isZero();
}
