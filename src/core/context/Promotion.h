#pragma once

#include "Json.h"
#include "TextItem.h"

#include <QList>
#include <QString>
#include <QStringList>

// A promotion of the promo bar.
struct Promotion {
    QString name{}; // may carry rich-text markup
    QStringList tags{};
    QString imageUrl{};

    // From a Json tree or a JsonDocument's JsonNode.
    template <class Node>
    static Promotion fromJson(const Node& object); // throws JsonParseError
    Json toJson() const;

    // The name's markup applied: line breaks, a line break after a leading promo code, at most maxLines
    // lines (all when 0), then hidden parts, promo codes and colour stretches.
    QList<TextItem> getNameTextItems(int maxLines) const;

    bool operator==(const Promotion&) const = default;
};
