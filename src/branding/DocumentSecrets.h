#pragma once

#include "Json.h"

#include <QString>

// A build configuration document may carry credentials of services this program does not use (a
// database password, map and analytics keys). Their values are added to the log mask before the
// document is logged, so they never appear in clear.
void maskDocumentSecrets(const Json& document);

// The document's text with the values of those keys replaced by the mask, found in the text itself so
// that a document that does not parse (a cut file) is masked as well. This is the text to log.
QString maskedDocumentText(QString text);

// The "Authorization" value sent to the configuration service: the whole value and its key part.
void maskAuthorizationValue(const QString& value);
