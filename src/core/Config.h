#pragma once

#include <QString>

// Values of one deployment, read from an INI file (see ARCHITECTURE.md for the contract). Missing keys
// are empty. Every secret here is added to the log mask when the file is read.
struct DeploymentSettings {
    QString authBaseUrl;
    QString authPassword;
    QString payloadBaseUrl;
    QString terminalsBaseUrl;
    QString configServiceUrl;
    QString configServiceSecret;
    QString configServiceTestServerUrl;
    QString lokiPushUrl;
    QString lokiUser;
    QString lokiPassword;
    int lokiPushIntervalS = 300;
    QString crashDsn;
    QString defaultPin;
    QString figmaApiBaseUrl;
    QString figmaToken;
    bool logToStderr = false;
    QString tlsExtraCaFile;

    // The staff PIN the display falls back to is exactly four ASCII digits; any other value (none
    // included) is reported when the file is read and never used as a PIN.
    bool hasUsableDefaultPin() const;

    // GUEST_SCREEN_DEPLOYMENT, else deployment.ini beside the executable.
    static QString defaultPath();
    static DeploymentSettings load(const QString& path);
};

// The product configuration: fixed product values plus the deployment's settings.
class Config {
public:
    virtual ~Config() = default;

    virtual const DeploymentSettings& deployment() const = 0;

    // The component name of the display at the terminals service and its token user name.
    virtual QString componentKey() const = 0;
    virtual QString authRealm() const = 0;
    virtual QString authClientId() const = 0;
    virtual QString authUserName() const = 0;
    // The operating system named in the connect request.
    virtual QString operatingSystem() const = 0;
};

class ConfigProduct final : public Config {
public:
    explicit ConfigProduct(const QString& deploymentPath = DeploymentSettings::defaultPath());
    explicit ConfigProduct(DeploymentSettings settings);

    const DeploymentSettings& deployment() const override { return _deployment; }
    QString componentKey() const override { return QStringLiteral("guest-screen-app"); }
    QString authRealm() const override { return QStringLiteral("master"); }
    QString authClientId() const override { return QStringLiteral("services-cli"); }
    QString authUserName() const override { return componentKey(); }
    QString operatingSystem() const override { return QStringLiteral("windows"); }

private:
    DeploymentSettings _deployment;
};
