#pragma once

#include "Json.h"
#include "Order.h"
#include "RoundingRule.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// Everything the POS terminal tells the display to show. Arrives as JSON in broker messages and
// subscription results; written back to JSON for the debug view and logs.
struct AppContext {
    std::optional<QString> terminalId{}; // the POS terminal the context belongs to
    std::optional<QString> greetingText{};
    std::optional<QString> greetingLogoImage{};
    RoundingRule roundingRule = RoundingRule::down;
    QStringList greetingPromoImages{}; // the idle carousel
    std::optional<QString> currentPosScreen{};
    std::optional<bool> orderOpened{};
    std::optional<Order> order{};

    // From a Json tree or a JsonDocument's JsonNode.
    template <class Node>
    static AppContext fromJson(const Node& object); // throws JsonParseError
    // The context from JSON text; throws JsonParseError for bad JSON, a non-object or bad fields.
    static AppContext fromJsonText(const QByteArray& text);
    Json toJson() const;

    // The POS shows its payment screen.
    bool isPaymentScreen() const { return currentPosScreen == QLatin1String("OrderPayScreen"); }

    bool operator==(const AppContext&) const = default;
};
