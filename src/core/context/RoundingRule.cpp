/*
 * Translates the rounding rule to and from its JSON text and gives its printable name. Both text
 * tables are indexed by the enum's numeric value, so the enum and the two tables must keep the
 * same order and length.
 */
#include "RoundingRule.h"

#include "JsonDocument.h"

#include <QStringList>

#include <array>

namespace {
// In the order of the enum.
constexpr std::array<const char*, 3> jsonTexts{"None", "Down", "Up"};
constexpr std::array<const char*, 3> valueNames{"none", "down", "up"};

std::size_t indexOf(RoundingRule rule)
{
    return static_cast<std::size_t>(rule);
}
} // namespace

template <class Node>
RoundingRule roundingrule::fromJson(const Node* value)
{
    if (!value || value->is_null())
        return RoundingRule::down;
    if (value->is_string()) {
        const std::string_view text = json::textOf(*value);
        for (std::size_t i = 0; i < jsonTexts.size(); ++i) {
            // The position is the enum value: "Up" matches at i = 2, which is RoundingRule::up.
            // Letter case counts, so "up" ends in the error below.
            if (text == jsonTexts[i])
                return static_cast<RoundingRule>(i);
        }
    }
    // A text is quoted without its JSON quotes, anything else as dumped: 5 gives "`5` is not one
    // of the supported values: None, Down, Up".
    const QString given = value->is_string() ? toQString(json::textOf(*value)) : json::dump(*value);
    QStringList supported;
    for (const char* text : jsonTexts)
        supported.append(QLatin1String(text));
    throw JsonParseError(QStringLiteral("`%1` is not one of the supported values: %2")
                             .arg(given, supported.join(QStringLiteral(", "))));
}
template RoundingRule roundingrule::fromJson(const Json*);
template RoundingRule roundingrule::fromJson(const JsonNode*);

Json roundingrule::toJson(RoundingRule rule)
{
    return jsonTexts[indexOf(rule)];
}

QString toString(RoundingRule rule)
{
    return QStringLiteral("RoundingRule.") + QLatin1String(valueNames[indexOf(rule)]);
}
