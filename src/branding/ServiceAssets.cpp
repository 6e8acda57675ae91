/*
 * Loads the listed images once at start and remembers for each path whether that worked, so later
 * questions are answered from memory. init goes in order through the list, the preloader picture
 * and the fonts. It copies the build configuration once, so that must be in place before init
 * runs.
 */
#include "ServiceAssets.h"

#include "CrashReporter.h"
#include "DesignSwitch.h"
#include "Events.h"
#include "FontsLoader.h"
#include "Log.h"
#include "ServiceOrvaneBuildConfig.h"
#include "ServiceRegistry.h"

ServiceAssets::ServiceAssets(
    std::shared_ptr<const AssetBundle> assets, QString fontsDirectory, QObject* parent)
    : QObject(parent), _assets(std::move(assets)), _fontsDirectory(std::move(fontsDirectory))
{
}

QCoro::Task<> ServiceAssets::init()
{
    if (_initialised) {
        logT(QStringLiteral("Skip - already init"));
        co_return;
    }
    // Set before the first co_await, so a second call made while the first is suspended returns at
    // once, perhaps before the assets are ready.
    _initialised = true;
    co_await _loadAssets();
    _buildConfig = service<ServiceOrvaneBuildConfig>().getBuildConfig();
    const QString preloader = _buildConfig.generalConfig.designConfig.preloaderFile.value_or(QString());
    if (!preloader.isEmpty())
        co_await _loadAsset(QStringLiteral("assets/images/") + preloader.section(QLatin1Char('/'), -1));

    FontsLoader fonts(_assets, _fontsDirectory);
    fonts.registerManifestFonts();
    fonts.loadFonts(_buildConfig); // logs its own failure: fonts never hold up the start
    _designSubscription
        = service<ToolsEventBus>().subscribe<EventDesignUpdate>([](const EventDesignUpdate&) {});
}

QCoro::Task<> ServiceAssets::_loadAssets()
{
    try {
        const QString text = _assets->loadString(listKey);
        if (!text.isEmpty()) {
            const Json names = json::parse(text);
            json::requireObject(names, "build assets");
            for (auto it = names.begin(); it != names.end(); ++it) {
                // Loading starts after this loop, so one entry that is not a text means no listed
                // file is loaded.
                if (!it.value().is_string())
                    throw JsonParseError(
                        QStringLiteral("`%1` is not a text").arg(QString::fromStdString(it.key())));
                _names.insert(QString::fromStdString(it.key()),
                    QString::fromStdString(it.value().get_ref<const std::string&>()));
            }
        }
        for (const QString& path : std::as_const(_names))
            co_await _loadAsset(path);
    } catch (const std::exception& e) {
        // The failure ends here, and init goes on with the preloader and fonts.
        const QString error = QString::fromUtf8(e.what());
        logE(QStringLiteral("Failed load assets"), error);
        reportException(QStringLiteral("AssetsLoadError"), error, currentStackTrace());
    }
}

QCoro::Task<std::optional<QByteArray>> ServiceAssets::_loadAsset(QString path)
{
    logI(QStringLiteral("Попытка загрузить файл: ") + path);
    try {
        QByteArray bytes = _assets->load(path);
        _loaded.insert(path, true);
        logI(QStringLiteral("Файл %1 успешно загружен").arg(path));
        co_return bytes;
    } catch (const AssetBundle::NotFound&) {
        // Only a missing file becomes false; other exceptions reach the caller.
        _loaded.insert(path, false);
        logI(QStringLiteral("Ошибка при загрузке файла: %1. Файл не существует или недоступен.").arg(path));
        co_return std::nullopt;
    }
}

bool ServiceAssets::isAssetExists(const QString& value) const
{
    // A path is found here directly. For a name such as "logo", _names gives the path and _loaded
    // its result; an unknown name falls back to "fake" and so to false.
    if (const auto it = _loaded.constFind(value); it != _loaded.cend())
        return *it;
    return _loaded.value(_names.value(value, QStringLiteral("fake")), false);
}

QString ServiceAssets::designedAsset() const
{
    // Without the leading "::" this method would call itself endlessly.
    return ::designedAsset();
}

void ServiceAssets::onDispose()
{
    _designSubscription.reset();
}

QString designedAsset()
{
    return configSwitch(
        [](const DesignConfigBasic&) { return QStringLiteral("assets/basic/image_promo.png"); },
        [](const DesignConfigClassic&) { return QStringLiteral("assets/classic/image_promo.png"); },
        [](const DesignConfigModern&) { return QStringLiteral("assets/modern/image_promo.png"); });
}
