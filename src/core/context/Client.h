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

    static Client fromJson(const Json& object); // throws JsonParseError
    Json toJson() const;

    bool operator==(const Client&) const = default;
};
