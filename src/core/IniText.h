#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

// A text value read back from an INI file. QSettings splits an unquoted value at its commas when it
// reads the file; the value was one text, so the parts are joined again.
inline QString iniText(const QVariant& value)
{
    if (value.userType() == QMetaType::QStringList)
        return value.toStringList().join(QLatin1Char(','));
    return value.toString();
}
