#pragma once

#include "AppContext.h"

#include <QVariant>

#include <optional>

// The display context as QML hands it over (a JS object with the JSON keys of AppContext::toJson())
// read back into the record, so views decide with the record's own rules. Nothing for null, undefined or
// an object that is not a valid context.
std::optional<AppContext> appContextFromQml(const QVariant& value);
