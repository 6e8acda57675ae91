#pragma once

#include "AssetBundle.h"
#include "BuildConfig.h"
#include "Config.h"

#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>

// Obtains the build configuration once at start and holds it: from the asset
// "assets/build_config.json", else from the configuration service, else the built-in test
// configuration, so the application always starts with one. Every configuration set is handed to the
// design service at once. The debug menu may change the service address and key, load a configuration
// from another address, and run `init` again.
class ServiceOrvaneBuildConfig {
public:
    static inline const QString assetKey = QStringLiteral("assets/build_config.json");

    // The standard configuration source and the test server come from the deployment.
    ServiceOrvaneBuildConfig(const DeploymentSettings& deployment, std::shared_ptr<const AssetBundle> assets);

    QCoro::Task<> init();
    QCoro::Task<bool> initFromFile();
    QCoro::Task<> initDev();

    // GET of the configuration at the address ("http://" is upgraded to "https://") with the
    // "Authorization" header. Throws an AppBuilderException on any failure.
    QCoro::Task<BuildConfig> fetchFromBackEnd(QString headerValue, QString address);
    // Fetches the document again and downloads the font files it names (by address) into the fonts
    // folder.
    QCoro::Task<> setupFonts(QString headerValue, QString address);

    // Makes the configuration the one in use once the design was rebuilt from it; when the rebuild
    // throws, the configuration in use stays and the failure reaches the caller.
    void setBuildConfig(BuildConfig config);
    const BuildConfig& getBuildConfig() const { return _buildConfig; }
    // The result of the last initFromFile; none before the first.
    std::optional<bool> fromFileResult() const { return _fromFileResult; }

    const QString& debugUrl() const { return _debugUrl; }
    void setDebugUrl(QString url) { _debugUrl = std::move(url); }
    const QString& debugSecret() const { return _debugSecret; }
    void setDebugSecret(QString secret);
    // Back to the deployment's standard configuration source.
    void resetDebugSource();
    // Set by the debug menu once it applied a configuration loaded from an address entered there.
    bool isBackendConfig() const { return _backendConfig; }
    void setBackendConfig(bool value) { _backendConfig = value; }
    const BuildConfig& debugConfig() const { return _debugConfig; }

    static BuildConfig makeDebugConfig(const QString& testServerUrl);

private:
    QCoro::Task<> _initFromBackEnd();
    QCoro::Task<QByteArray> _requestDocument(QString headerValue, QString address);

    std::shared_ptr<const AssetBundle> _assets;
    QString _standardUrl;
    QString _standardSecret;
    QString _debugUrl;
    QString _debugSecret;
    bool _backendConfig = false;
    BuildConfig _debugConfig;
    BuildConfig _buildConfig;
    std::optional<bool> _fromFileResult;
};
