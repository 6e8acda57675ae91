#pragma once

#include "Json.h"

#include <optional>

// Lenient JSON form of optional real numbers (design values written by hand). Reading: a number is
// taken as a real number, null is absent, anything else is read from its text form with all blanks
// removed ("1 234.5" is 1234.5) and is absent when that is not a finite number. Writing: the value
// unchanged (null when absent).
class DoubleNullableStringConverter {
public:
    static std::optional<double> fromJson(const Json& value);
    static Json toJson(std::optional<double> value);

    // The field `key` of an object; absent when missing.
    static std::optional<double> read(const Json& object, const char* key);
};
