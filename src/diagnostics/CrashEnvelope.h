#pragma once

#include "Json.h"

#include <QByteArray>
#include <QString>

// The envelope that carries one event to the crash-report service: a header line, an item header line
// with the payload's length in bytes, and the payload, each followed by a line feed. The envelope
// header holds no address: the service key travels only in the authentication header.
namespace crashenvelope {
QByteArray build(const QString& eventId, const Json& event);
}
