#pragma once

#include "AppContext.h"

#include <QVariant>

#include <optional>

// The display context as QML sees it: a JS object whose keys are those of AppContext::toJson (money
// amounts as decimal texts), and back.
namespace contextvariant {

// A JSON value as the matching QVariant (object -> QVariantMap, array -> QVariantList, ...).
QVariant fromJson(const Json& value);
// The context as a JS object; null without a context.
QVariant fromContext(const std::optional<AppContext>& context);
// The context a JS object describes; absent for null/undefined or a value that is no valid context.
std::optional<AppContext> toContext(const QVariant& value);

} // namespace contextvariant
