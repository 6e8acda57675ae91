#pragma once

#include "Json.h"

#include <QByteArray>
#include <QList>

#include <optional>

// A crash-report envelope: a header line of JSON, then items, each an item header line of JSON and a
// payload (exactly "length" bytes when the item header gives it, else up to the end of the line).
struct Envelope {
    struct Item {
        Json header;
        QByteArray payload;
    };
    Json header;
    QList<Item> items;

    // Nothing when the body is empty or a header line is not a JSON object.
    static std::optional<Envelope> parse(const QByteArray& body);
    // {"header", "items": [{"header", "payload"}]}, a payload as JSON when it is JSON, else as text.
    Json toJson() const;
};
