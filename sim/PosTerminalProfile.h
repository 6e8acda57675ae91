#pragma once

#include "Json.h"

#include <QString>

// Who the simulated POS terminal is: its id at the terminals service, its plug-in's component name,
// the names shown in a pairing payload and the configuration the terminal gives the display.
struct PosTerminalProfile {
    QString terminalId;
    QString componentName;
    QString terminalIdInPos;
    QString terminalName;
    QString groupId;
    QString groupName;
    QString restaurantName;
    QString companyName;
    QString address;
    Json displayConfig = Json::object(); // the "config" object of connect answers

    // Reads the keys of the profile file; a key of the wrong type throws JsonParseError. The same keys
    // (without "display_config") override a profile in withOverrides.
    static PosTerminalProfile fromJson(const Json& json);
    PosTerminalProfile withOverrides(const Json& json) const;

    // The pairing payload ("connection", "terminal_info") with its keys in wire order.
    Json pairingPayload() const;

private:
    void read(const Json& json);
};
