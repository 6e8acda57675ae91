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

    static ModifierItem fromJson(const Json& object); // throws JsonParseError
    Json toJson() const;

    bool operator==(const ModifierItem&) const = default;
};
