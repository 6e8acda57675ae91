#pragma once

#include "Json.h"

#include <QString>

// The identified guest of the order.
struct Client {
    QString name{};
    QString surname{};
    QString phoneNumber{};
    QString cardNumber{};
    QString imageUrl{};

    // From a Json tree or a JsonDocument's JsonNode.
    template <class Node>
    static Client fromJson(const Node& object); // throws JsonParseError
    Json toJson() const;

    bool operator==(const Client&) const = default;
};
