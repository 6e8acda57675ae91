#pragma once

#include "Json.h"

#include <QString>

// A build configuration document may carry credentials of services this program does not use (a
// database password, map and analytics keys). Their values are added to the log mask before the
// document is logged, so they never appear in clear.
void maskDocumentSecrets(const Json& document);

// The "Authorization" value sent to the configuration service: the whole value and its key part.
void maskAuthorizationValue(const QString& value);
