#pragma once

#include <QString>

// The component key under which the guest screen connects to the terminals service and which its
// subscription tasks name.
inline const QString displayComponentKey = QStringLiteral("guest-screen-app");
