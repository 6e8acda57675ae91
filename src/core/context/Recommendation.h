#pragma once

#include "Decimal.h"
#include "Json.h"

#include <QString>
#include <QStringList>

// A dish recommended to the guest.
struct Recommendation {
    QString name{};
    QStringList tags{};
    QString imageUrl{};
    Decimal price{};
    Decimal weight{};
    QString weightType{}; // the unit of the weight

    // From a Json tree or a JsonDocument's JsonNode.
    template <class Node>
    static Recommendation fromJson(const Node& object); // throws JsonParseError
    Json toJson() const;

    bool operator==(const Recommendation&) const = default;
};
