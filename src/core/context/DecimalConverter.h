#pragma once

#include "Decimal.h"
#include "Json.h"

#include <cstdint>

// JSON form of money amounts. Reading: null or missing is 0, a JSON integer is taken exactly, any other
// value (a real number, a text such as "125.50") is read from its text form as an exact decimal; a
// text that is not a number throws JsonParseError. Writing: a JSON string of the shortest exact text.
class DecimalConverter {
public:
    // No till rings up an amount, a quantity or a number of points beyond this (in absolute value): a
    // larger one, or one that is not finite, is refused as a damaged context instead of being drawn.
    static constexpr std::int64_t tillLimit = 1'000'000'000'000;

    // From a Json tree or a JsonDocument's JsonNode.
    template <class Node>
    static Decimal fromJson(const Node& value, const char* key = "value");
    static Json toJson(const Decimal& value);

    // The field `key` of an object; 0 when missing or null.
    template <class Node>
    static Decimal read(const Node& object, const char* key);
    // A number field held as a double (points spent); 0 when missing. Throws JsonParseError for
    // anything but a finite number within the till limit.
    template <class Node>
    static double readDouble(const Node& object, const char* key);
};
