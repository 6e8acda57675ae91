#pragma once

#include "Json.h"

#include <QString>

// The broker account handed to the display in connect answers ("rabbit_mq_config").
struct BrokerAccount {
    QString host;
    QString port; // text on the wire
    QString user;
    QString password;
    QString vhost;

    // "user", "password", "vhost", "host", "port" in wire order.
    Json toJson() const;
    // Replaces the fields the object names (texts; a wrong type throws JsonParseError).
    BrokerAccount withOverrides(const Json& json) const;
};
