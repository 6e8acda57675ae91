/*
 * Maps the open order between JSON and its nested structs and adds up its total from the costs
 * read. The order's own amounts go through DecimalConverter, while loyalty and client write
 * themselves.
 */
#include "Order.h"

#include "JsonDocument.h"

#include "DecimalConverter.h"

template <class Node>
Order Order::fromJson(const Node& object)
{
    json::requireObject(object, "Order");
    return Order{
        .orderItems = json::readObjectList<OrderItem>(object, "orderItems"),
        .id = json::readString(object, "id"),
        .number = json::readOptionalString(object, "number"),
        .loyalty = json::readObject<Loyalty>(object, "loyalty"),
        .client = json::readOptionalObject<Client>(object, "client"),
        .discountAmount = DecimalConverter::read(object, "discountAmount"),
        .status = json::readString(object, "status"),
    };
}
template Order Order::fromJson(const Json&);
template Order Order::fromJson(const JsonNode&);

Json Order::toJson() const
{
    Json result = Json::object();
    result["orderItems"] = json::toJsonList(orderItems);
    result["id"] = id.toStdString();
    // Without a number the key is left out instead of being written as null; the client below is
    // treated the same way.
    if (number)
        result["number"] = number->toStdString();
    result["loyalty"] = loyalty.toJson();
    if (client)
        result["client"] = client->toJson();
    result["discountAmount"] = DecimalConverter::toJson(discountAmount);
    result["status"] = status.toStdString();
    return result;
}

Decimal Order::getTotalPrice() const
{
    Decimal total;
    // A primary product of 200 with a modifier of 30, a secondary of 150 and a line modifier of 20
    // add 230 + 150 + 20 = 400. The discount is not subtracted.
    for (const OrderItem& item : orderItems) {
        total += item.primary.getTotalPrice();
        if (item.secondary)
            total += item.secondary->getTotalPrice();
        for (const ModifierItem& modifier : item.modifiers)
            total += modifier.cost;
    }
    return total;
}
