#pragma once

#include "BrokerAccount.h"
#include "BrokerNode.h"
#include "PosTerminalProfile.h"

#include <QStringList>

#include <chrono>
#include <optional>
#include <stdexcept>

// Everything the simulator starts with: its command line, the files it names and the deployment's
// credentials.
struct SimSettings {
    quint16 httpPort = 0;
    std::optional<quint16> tlsPort;
    QString tlsCertFile;
    QString tlsKeyFile;
    BrokerAccount broker;
    // The private broker node of --broker-dir: the broker side runs on it; absent, connect answers only
    // name a broker.
    std::optional<BrokerNode> brokerNode;
    std::optional<Json> buildConfig;
    Json context;
    std::optional<Json> scenario; // played in time from the first subscription
    PosTerminalProfile pos;
    std::chrono::seconds tokenLifetime{300};
    bool exitWithStdin = false;

    // From the deployment file.
    QString authPassword;
    QString configServiceSecret;
    QString lokiUser;
    QString lokiPassword;
    QString crashDsn;
    QString figmaToken;
};

class SettingsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads the command line (arguments[0] is the program) and the files it names; throws SettingsError
// with a message for the user when something is wrong.
SimSettings readSimSettings(const QStringList& arguments);
