#pragma once

#include "Json.h"

#include <QString>
#include <QStringList>

// A promotion of the promo bar.
struct Promotion {
    QString name{}; // may carry rich-text markup
    QStringList tags{};
    QString imageUrl{};

    static Promotion fromJson(const Json& object); // throws JsonParseError
    Json toJson() const;

    bool operator==(const Promotion&) const = default;
};
