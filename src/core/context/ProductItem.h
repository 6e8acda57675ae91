#pragma once

#include "Decimal.h"
#include "Json.h"
#include "ModifierItem.h"

#include <QList>
#include <QString>

// The product of an order line (or the second product of a compound line).
struct ProductItem {
    QString name{};
    Decimal quantity{};
    Decimal price{};
    Decimal cost{}; // the line cost the POS computed; totals add costs, never price x quantity
    QList<ModifierItem> modifiers{};

    // From a Json tree or a JsonDocument's JsonNode.
    template <class Node>
    static ProductItem fromJson(const Node& object); // throws JsonParseError
    Json toJson() const;

    // The product's cost plus the costs of its modifiers.
    Decimal getTotalPrice() const;
    // Nothing worth showing: no name, no modifiers, a quantity of 0 or 1 and a price of 0.
    bool isEmpty() const;

    bool operator==(const ProductItem&) const = default;
};
