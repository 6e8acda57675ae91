#pragma once

#include <QString>
#include <QStringList>

// The translated texts of the service dialogs carry "%s" where a name goes. Each "%s" is replaced by the
// next value, in order; a value that itself contains "%s" is left as it is, and placeholders beyond the
// values stay.
QString fillPlaceholders(const QString& text, const QStringList& values);
