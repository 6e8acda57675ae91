/*
 * Builds the settings the simulator starts from by merging command line options, the deployment
 * file, an optional broker node folder and JSON documents, two of which have built-in paths.
 * readSimSettings parses the options first, then checks ports and token lifetime, settles the
 * broker account and reads the JSON documents last. For the broker's port and user an explicit
 * option wins over the node, and the node wins over the built-in default. Problems detected here
 * are thrown as SettingsError, so the first one ends the reading.
 */
#include "SimSettings.h"

#include "Config.h"
#include "SecretMask.h"

#include <QCommandLineParser>
#include <QFile>
#include <QSettings>

namespace {
const QString builtInContext = QStringLiteral(":/scenarios/default_context.json");
const QString builtInPos = QStringLiteral(":/scenarios/pos_terminal.json");

Json readJsonFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw SettingsError(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()).toStdString());
    const QByteArray text = file.readAll();
    // With exceptions switched off, malformed text yields a discarded value instead of a throw, so
    // syntax errors and non-object documents such as [1] end in the same SettingsError.
    Json value = Json::parse(text.begin(), text.end(), nullptr, false);
    if (value.is_discarded() || !value.is_object())
        throw SettingsError(QStringLiteral("%1 does not hold a JSON object").arg(path).toStdString());
    return value;
}

quint16 readPort(const QCommandLineParser& parser, const QString& option)
{
    bool ok = false;
    const uint port = parser.value(option).toUInt(&ok);
    // The range is checked before the cast to quint16, because 65536 would wrap to 0 and silently
    // ask for a free port. toUInt clears ok for empty, negative or non-numeric text.
    if (!ok || port > 65535)
        throw SettingsError(
            QStringLiteral("--%1 needs a port number (0 picks a free one)").arg(option).toStdString());
    return quint16(port);
}

// The broker password is a simulator-only key of the deployment file.
QString deploymentBrokerPassword(const QString& path)
{
    const QSettings ini(path, QSettings::IniFormat);
    const QVariant value = ini.value(QStringLiteral("broker/password"));
    // QSettings takes an unquoted comma in an INI value as a list separator, so ab,cd arrives as
    // the list ab and cd; joining with a comma gives ab,cd back.
    return value.userType() == QMetaType::QStringList ? value.toStringList().join(QLatin1Char(','))
                                                      : value.toString();
}
} // namespace

SimSettings readSimSettings(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Local stand-in for the guest screen's cloud services."));
    parser.addHelpOption();
    // The non-empty value name is what makes QCommandLineParser expect a value after the option.
    // Without a defaultValue, an absent option reads as an empty string.
    const auto valueOption = [&parser](const char* name, const char* description, const char* valueName,
                                 const QString& defaultValue = {}) {
        QCommandLineOption option(QString::fromLatin1(name), QString::fromLatin1(description),
            QString::fromLatin1(valueName), defaultValue);
        parser.addOption(option);
    };
    valueOption("port", "Plain HTTP port on 127.0.0.1 (0: a free port).", "port");
    valueOption("tls-port", "HTTPS port on 127.0.0.1 (0: a free port).", "port");
    valueOption("tls-cert", "PEM certificate of the HTTPS port.", "file");
    valueOption("tls-key", "Unencrypted PEM private key of the HTTPS port.", "file");
    valueOption("broker-host", "Broker host in connect answers.", "host", QStringLiteral("127.0.0.1"));
    valueOption("broker-port", "Broker port in connect answers.", "port", QStringLiteral("5672"));
    valueOption("broker-user", "Broker user in connect answers.", "user", QStringLiteral("guest"));
    valueOption(
        "broker-password", "Broker password in connect answers (default: [broker] password).", "password");
    valueOption("broker-vhost", "Broker virtual host in connect answers.", "vhost", QStringLiteral("/"));
    valueOption("broker-dir",
        "Folder of a private broker node (scripts/broker): runs the broker side on it; its port and the "
        "display's account become the defaults of connect answers.",
        "dir");
    valueOption("build-config", "Build configuration document served for every application id.", "file");
    valueOption("context", "Display context the simulated POS returns.", "file", builtInContext);
    valueOption("scenario", "Scripted cashier played once a display subscribes (see README.md).", "file");
    valueOption("token-lifetime", "Lifetime of access tokens in seconds.", "seconds", QStringLiteral("300"));
    // Added without a value name, which makes it a plain flag to be tested with isSet.
    parser.addOption(QCommandLineOption(QStringLiteral("exit-with-stdin"),
        QStringLiteral("Quit when standard input closes (for test fixtures).")));
    // parse reports a bad command line through its return value, where process would print the
    // error and exit by itself. It also leaves --help to be handled below.
    if (!parser.parse(arguments))
        throw SettingsError(parser.errorText().toStdString());
    // showHelp ends the process; it comes before the --port check so that --help works on its own.
    if (parser.isSet(QStringLiteral("help")))
        parser.showHelp(0);
    if (!parser.isSet(QStringLiteral("port")))
        throw SettingsError("--port is required");

    SimSettings settings;
    settings.httpPort = readPort(parser, QStringLiteral("port"));
    // Without --tls-port the certificate and key options are not looked at, tlsPort stays empty
    // and Simulator::listen opens the plain listener alone.
    if (parser.isSet(QStringLiteral("tls-port"))) {
        settings.tlsPort = readPort(parser, QStringLiteral("tls-port"));
        settings.tlsCertFile = parser.value(QStringLiteral("tls-cert"));
        settings.tlsKeyFile = parser.value(QStringLiteral("tls-key"));
        if (settings.tlsCertFile.isEmpty() || settings.tlsKeyFile.isEmpty())
            throw SettingsError("--tls-port needs --tls-cert and --tls-key");
    }
    bool ok = false;
    const int lifetime = parser.value(QStringLiteral("token-lifetime")).toInt(&ok);
    if (!ok || lifetime <= 0)
        throw SettingsError("--token-lifetime needs a positive number of seconds");
    settings.tokenLifetime = std::chrono::seconds(lifetime);
    settings.exitWithStdin = parser.isSet(QStringLiteral("exit-with-stdin"));

    const QString deploymentPath = DeploymentSettings::defaultPath();
    const DeploymentSettings deployment = DeploymentSettings::load(deploymentPath);
    settings.authPassword = deployment.authPassword;
    settings.configServiceSecret = deployment.configServiceSecret;
    settings.lokiUser = deployment.lokiUser;
    settings.lokiPassword = deployment.lokiPassword;
    settings.crashDsn = deployment.crashDsn;
    settings.figmaToken = deployment.figmaToken;

    // readPort checks the default value too. isSet is false for an option that merely has a
    // default, so with a node on port 5700 an absent --broker-port gives 5700, while an explicit
    // --broker-port 5672 keeps 5672.
    QString defaultPort = QString::number(readPort(parser, QStringLiteral("broker-port")));
    QString defaultUser = parser.value(QStringLiteral("broker-user"));
    if (parser.isSet(QStringLiteral("broker-dir"))) {
        settings.brokerNode = BrokerNode::read(parser.value(QStringLiteral("broker-dir")));
        SecretMask::add(settings.brokerNode->adminPassword);
        SecretMask::add(settings.brokerNode->displayPassword);
        if (!parser.isSet(QStringLiteral("broker-port")))
            defaultPort = QString::number(settings.brokerNode->port);
        if (!parser.isSet(QStringLiteral("broker-user")))
            defaultUser = settings.brokerNode->displayUser;
    }
    // The password comes from the option or else the deployment file, not from the node; the
    // Simulator constructor warns when it differs from the node's display password.
    settings.broker = BrokerAccount{parser.value(QStringLiteral("broker-host")), defaultPort, defaultUser,
        parser.isSet(QStringLiteral("broker-password")) ? parser.value(QStringLiteral("broker-password"))
                                                        : deploymentBrokerPassword(deploymentPath),
        parser.value(QStringLiteral("broker-vhost"))};
    SecretMask::add(settings.broker.password);
    if (parser.isSet(QStringLiteral("build-config")))
        settings.buildConfig = readJsonFile(parser.value(QStringLiteral("build-config")));
    // This option has a built-in default path, so a context is read on each start, while
    // buildConfig and scenario stay empty unless named.
    settings.context = readJsonFile(parser.value(QStringLiteral("context")));
    if (parser.isSet(QStringLiteral("scenario")))
        settings.scenario = readJsonFile(parser.value(QStringLiteral("scenario")));
    try {
        settings.pos = PosTerminalProfile::fromJson(readJsonFile(builtInPos));
    } catch (const JsonParseError& error) {
        throw SettingsError(std::string("the built-in POS terminal profile is invalid: ") + error.what());
    }
    return settings;
}
