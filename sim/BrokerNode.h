#pragma once

#include <QString>

// The private broker node started by scripts/broker, as its folder describes it: port, the administrator
// account (the simulator declares, deletes and publishes with it), the display's account name and the
// management wrapper.
struct BrokerNode {
    QString directory;
    int port = 0;
    QString adminUser;
    QString adminPassword;
    QString displayUser;
    QString displayPassword;

    // "DIR/rabbitmqctl": runs rabbitmqctl against this node.
    QString ctlPath() const { return directory + QStringLiteral("/rabbitmqctl"); }

    // Reads DIR/broker.env and the password files; throws SettingsError when the node is not running.
    static BrokerNode read(const QString& directory);
};
