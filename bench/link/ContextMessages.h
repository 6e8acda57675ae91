#pragma once

// The broker messages the link benchmarks send: "gs_update_context" tasks addressed to the display.

#include "ThirtyLineOrder.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace benchsupport {
// The display's own terminal id (its queue is this + "-guest-screen-app") and the paired POS terminal,
// whose id every context carries.
inline const QString displayTerminalId = QStringLiteral("5a0c1f6e-7b2d-4c8e-9f3a-1d2e3f4a5b6c");
inline const QString posTerminalId = QStringLiteral("3f0c6a52-8d0e-4a57-9a55-0d1f3b7e2c11");

// A context task addressed to the display, created now (so that the time-order rules apply it).
inline QByteArray contextMessage(const QByteArray& context)
{
    const QByteArray createdAt = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toLatin1();
    return QByteArrayLiteral(
               R"({"method":"create_task","data":{"id":"4c1f9d7e-2b7a-4d3e-9a51-0b6c2f1e8d90",)")
        + R"("terminal_id":")" + displayTerminalId.toLatin1()
        + R"(","component_key":"guest-screen-app","relative_expiration":60,)"
        + R"("method":"gs_update_context","created_at":")" + createdAt + R"(","payload":)" + context + "}}";
}

// The message with the 30-line order, about 17 KB.
inline QByteArray orderMessage()
{
    return contextMessage(thirtyLineOrderContext());
}

// A context without an order, a few hundred bytes: what a burst of screen changes is made of.
inline QByteArray smallMessage()
{
    return contextMessage(R"({"terminalId":")" + posTerminalId.toLatin1() + R"(","orderOpened":false})");
}
} // namespace benchsupport
