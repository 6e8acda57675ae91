#pragma once

#include "Json.h"
#include "Promotion.h"
#include "Recommendation.h"

#include <QList>
#include <QString>

// The loyalty block of an order: texts for the guest panel, points, promotions, recommendations.
struct Loyalty {
    QList<Recommendation> recommendations{};
    QList<Promotion> promotions{};
    QString anonymousGreetingText{};
    QString anonymousLoyaltyText{};
    QString anonymousQrData{};
    QString clientGreetingMessage{};
    qint64 clientPointsTotal = 0;
    qint64 clientPointsAvailable = 0;
    double orderPointsSpent = 0;
    qint64 orderPointsEarned = 0;
    qint64 promotionsApplied = 0;
    bool bonusEarnEnabled = false;
    bool loyaltyEnabled = false;

    // From a Json tree or a JsonDocument's JsonNode.
    template <class Node>
    static Loyalty fromJson(const Node& object); // throws JsonParseError
    Json toJson() const;

    bool operator==(const Loyalty&) const = default;
};
