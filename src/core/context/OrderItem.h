#pragma once

#include "Json.h"
#include "ModifierItem.h"
#include "ProductItem.h"

#include <QList>

#include <optional>

// One line of the order.
struct OrderItem {
    qint64 itemType = 0; // the kind of line as the POS sends it; carried, not interpreted
    ProductItem primary{};
    std::optional<ProductItem> secondary{}; // for example the second half of a compound dish
    QList<ModifierItem> modifiers{}; // modifiers of the line itself

    // From a Json tree or a JsonDocument's JsonNode.
    template <class Node>
    static OrderItem fromJson(const Node& object); // throws JsonParseError
    Json toJson() const;

    bool operator==(const OrderItem&) const = default;
};
