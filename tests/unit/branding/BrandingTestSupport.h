#pragma once

// Shared fixture of the branding tests: a folder standing in for the asset bundle, a log capture, and
// the branding services registered over given assets and deployment settings.

#include "AssetBundle.h"
#include "BrandingRegistration.h"
#include "Config.h"
#include "LogOutput.h"
#include "Logger.h"
#include "ServiceDisplayScale.h"
#include "ServiceRegistry.h"
#include "ToolsEventBus.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace brandingtest {

struct CapturedLog : LogOutput {
    QStringList lines;
    void output(const OutputEvent& event) override { lines.append(event.text()); }
    bool contains(const QString& text) const
    {
        return std::any_of(
            lines.cbegin(), lines.cend(), [&](const QString& line) { return line.contains(text); });
    }
    qsizetype count(const QString& text) const
    {
        return std::count_if(
            lines.cbegin(), lines.cend(), [&](const QString& line) { return line.contains(text); });
    }
};

inline std::shared_ptr<CapturedLog> captureLog()
{
    auto log = std::make_shared<CapturedLog>();
    LoggerRegistry::registerLogger(false, {log});
    return log;
}

// Files written under keys such as "assets/build_config.json".
class AssetFolder {
public:
    void write(const QString& key, const QByteArray& bytes)
    {
        const QString path = _dir.path() + QLatin1Char('/') + key;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    // Copies an asset of the built-in bundle (fonts, for example) under another key.
    void copyBuiltIn(const QString& builtInKey, const QString& key)
    {
        write(key, AssetBundle().load(builtInKey));
    }
    std::shared_ptr<AssetBundle> bundle() const
    {
        return std::make_shared<AssetBundle>(_dir.path() + QLatin1Char('/'));
    }
    QString path() const { return _dir.path(); }

private:
    QTemporaryDir _dir;
};

// A fresh registry with the event bus, a 1:1 screen scale and the branding services over the assets.
inline void registerBranding(
    std::shared_ptr<AssetBundle> assets = std::make_shared<AssetBundle>(), DeploymentSettings deployment = {})
{
    ServiceRegistry& registry = ServiceRegistry::instance();
    registry.reset();
    registry.registerInstance<Config>(std::make_shared<ConfigProduct>(std::move(deployment)));
    registry.registerLazySingleton<ToolsEventBus>([] { return std::make_shared<ToolsEventBus>(); });
    registry.registerLazySingleton<ServiceDisplayScale>(
        [] { return std::make_shared<ServiceDisplayScale>(); });
    registerBrandingServices();
    registry.registerInstance<AssetBundle>(std::move(assets));
}

} // namespace brandingtest
