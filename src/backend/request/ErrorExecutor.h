#pragma once

#include "Json.h"

#include <functional>
#include <optional>

// What an API error rule is meant for. Only forCode takes part in matching; the others are carried for
// the code that registers the rule.
struct ErrorCriteria {
    std::optional<int> forCode = std::nullopt;
    std::optional<QString> forKey = std::nullopt;
    std::optional<QString> forKeyPart = std::nullopt;
    std::optional<Json> forApiData = std::nullopt;
    std::optional<Json> forApiDataPart = std::nullopt;
    std::optional<QString> displayText = std::nullopt;
};

// One error-handling rule of a request. Default rules run only when no non-default rule of the same list
// matched.
template <class E>
struct ErrorExecutor {
    ErrorCriteria criteria;
    std::function<std::optional<QString>(const E&)> displayTextProvider;
    bool isDefault = false;
    std::function<void(const E&)> handler;
};
