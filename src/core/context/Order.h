#pragma once

#include "Client.h"
#include "Decimal.h"
#include "Json.h"
#include "Loyalty.h"
#include "OrderItem.h"

#include <QList>
#include <QString>

#include <optional>

// The order open on the POS.
struct Order {
    QList<OrderItem> orderItems{}; // in POS order
    QString id{};
    std::optional<QString> number{}; // shown to the guest
    Loyalty loyalty{};
    std::optional<Client> client{}; // absent for an anonymous guest
    Decimal discountAmount{};
    QString status{}; // "Closed" means paid

    // From a Json tree or a JsonDocument's JsonNode.
    template <class Node>
    static Order fromJson(const Node& object); // throws JsonParseError
    Json toJson() const;

    bool isPayed() const { return status == QLatin1String("Closed"); }
    // The sum of the line costs: each line's primary and secondary product with their modifiers, plus
    // the line's own modifiers. Prices and quantities are not used: the POS sends costs.
    Decimal getTotalPrice() const;

    bool operator==(const Order&) const = default;
};
