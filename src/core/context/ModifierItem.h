#pragma once

#include "Decimal.h"
#include "Json.h"

#include <QString>

// A modifier of an order line or of a product ("extra cheese").
struct ModifierItem {
    QString name{};
    Decimal quantity{};
    Decimal price{};
    Decimal cost{};

    // From a Json tree or a JsonDocument's JsonNode.
    template <class Node>
    static ModifierItem fromJson(const Node& object); // throws JsonParseError
    Json toJson() const;

    bool operator==(const ModifierItem&) const = default;
};
