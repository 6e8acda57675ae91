#pragma once

#include "AssetBundle.h"
#include "BuildConfig.h"
#include "ToolsEventBus.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

// Finds out at start which branding images of "assets/build_assets.json" (name → asset path) the build
// ships, so screens can ask before drawing one, and starts the font registration.
class ServiceAssets : public QObject {
    Q_OBJECT

public:
    static inline const QString listKey = QStringLiteral("assets/build_assets.json");

    ServiceAssets(
        std::shared_ptr<const AssetBundle> assets, QString fontsDirectory, QObject* parent = nullptr);

    QCoro::Task<> init();
    // True only for an asset (given by path or by its name in the list) that was read at start.
    Q_INVOKABLE bool isAssetExists(const QString& value) const;
    // The promotion image of the active design preset.
    Q_INVOKABLE QString designedAsset() const;
    void onDispose();

private:
    QCoro::Task<> _loadAssets();
    QCoro::Task<std::optional<QByteArray>> _loadAsset(QString path);

    std::shared_ptr<const AssetBundle> _assets;
    QString _fontsDirectory;
    QHash<QString, bool> _loaded;
    QHash<QString, QString> _names;
    BuildConfig _buildConfig;
    bool _initialised = false;
    EventBusSubscription _designSubscription;
};

// "assets/basic/image_promo.png", "assets/classic/..." or "assets/modern/..." by the active preset.
QString designedAsset();
