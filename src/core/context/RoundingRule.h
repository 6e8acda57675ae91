#pragma once

#include "Json.h"

#include <QString>

// How the order total is rounded to whole currency units (applied by the money formatting).
enum class RoundingRule { none, down, up };

namespace roundingrule {
// Null or missing: down. Only the exact texts "None", "Down" and "Up" are accepted; anything else
// throws JsonParseError.
template <class Node>
RoundingRule fromJson(const Node* value);
Json toJson(RoundingRule rule);
} // namespace roundingrule

// "RoundingRule.none", "RoundingRule.down", "RoundingRule.up".
QString toString(RoundingRule rule);
