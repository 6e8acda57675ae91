#include "ScreenDebugState.h"

#include "AssetBundle.h"
#include "Log.h"
#include "ScreenDebug.h"
#include "ServiceAuth.h"
#include "ServiceOrvaneBuildConfig.h"
#include "ServiceOrvaneDebug.h"
#include "ServiceOrvaneDesign.h"
#include "ServiceRegistry.h"
#include "ToolsFlushbar.h"
#include "ToolsProgressIndicator.h"
#include "ToolsStorage.h"

#include <QCoreApplication>
#include <QPointer>

#include <utility>

namespace {
QString chipOf(const std::optional<QString>& override)
{
    return override.value_or(ScreenDebugState::defaultChip);
}

std::optional<QString> overrideOf(const QString& chip)
{
    if (chip == ScreenDebugState::defaultChip)
        return std::nullopt;
    return chip;
}

QString stored(const char* key)
{
    return service<ToolsStorage>().getString(QString::fromLatin1(key));
}
} // namespace

ScreenDebugState::ScreenDebugState(QObject* parent, std::function<void()> closeApplication)
    : QObject(parent)
    , _storedConfigUrl(stored(ServiceOrvaneDebug::keyDebugUrl))
    , _storedConfigSecret(stored(ServiceOrvaneDebug::keyDebugSecret))
    , _storedSlowRequestsUrl(stored(ServiceOrvaneDebug::keySlowRequestsUrl))
    , _storedSlowRequestsMs(stored(ServiceOrvaneDebug::keySlowRequestsMs))
    , _closeApplication(closeApplication ? std::move(closeApplication)
                                         : std::function<void()>([] { QCoreApplication::quit(); }))
{
    _designUpdates = service<ToolsEventBus>().subscribe<EventDesignUpdate>(
        [this](const EventDesignUpdate&) { emit changed(); });
}

QString ScreenDebugState::presetChip() const
{
    return chipOf(service<ServiceOrvaneDesign>().presetOverride());
}

QString ScreenDebugState::themeChip() const
{
    return chipOf(service<ServiceOrvaneDesign>().colorThemeOverride());
}

bool ScreenDebugState::builtInConfigOffered() const
{
    return service<ServiceOrvaneBuildConfig>().isBackendConfig()
        && service<AssetBundle>().contains(ServiceOrvaneBuildConfig::assetKey);
}

void ScreenDebugState::choosePreset(const QString& chip)
{
    service<ServiceOrvaneDesign>().setDesignConfigType(overrideOf(chip));
    emit changed();
}

void ScreenDebugState::chooseTheme(const QString& chip)
{
    service<ServiceOrvaneDesign>().setDesignConfigColor(overrideOf(chip));
    emit changed();
}

void ScreenDebugState::setUseDefaultConfig(bool value)
{
    service<ServiceOrvaneDebug>().setUseDefaultConfig(value);
    service<ServiceOrvaneDesign>().onBuildConfigUpdate();
    service<ToolsEventBus>().post(EventDesignUpdate{});
    emit changed();
}

void ScreenDebugState::loadConfig(const QString& url, const QString& secret)
{
    [[maybe_unused]] auto load = loadConfigFrom(url, secret);
}

QCoro::Task<bool> ScreenDebugState::loadConfigFrom(QString url, QString secret)
{
    const QPointer<ScreenDebugState> self(this);
    auto& progress = service<ToolsProgressIndicator>();
    std::optional<int> progressKey = progress.show(true);
    auto& buildConfig = service<ServiceOrvaneBuildConfig>();
    std::optional<QString> failure;
    try {
        BuildConfig config = co_await buildConfig.fetchFromBackEnd(secret, url);
        progress.hide(*std::exchange(progressKey, std::nullopt));
        // Applied first: a configuration the design cannot use leaves the stored source as it was.
        buildConfig.setBuildConfig(std::move(config));
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    }
    if (failure) {
        if (progressKey)
            progress.hide(*progressKey);
        logE(QStringLiteral("Failed update build config"), *failure);
        service<ToolsFlushbar>().showError(
            QStringLiteral("Не удалось обновить build config. Ошибка в логах"));
        co_return false;
    }
    buildConfig.setDebugUrl(url);
    buildConfig.setDebugSecret(secret);
    buildConfig.setBackendConfig(true);
    auto& storage = service<ToolsStorage>();
    storage.putString(QString::fromLatin1(ServiceOrvaneDebug::keyDebugUrl), url);
    storage.putString(QString::fromLatin1(ServiceOrvaneDebug::keyDebugSecret), secret);
    service<ToolsEventBus>().post(EventDesignUpdate{});
    if (self)
        emit self->changed();
    service<ToolsFlushbar>().showMessage(QStringLiteral("Конфиг обновлен"));
    co_return true;
}

void ScreenDebugState::useBuiltInConfig()
{
    [[maybe_unused]] auto reset = useBuiltInConfigTask();
}

QCoro::Task<> ScreenDebugState::useBuiltInConfigTask()
{
    const QPointer<ScreenDebugState> self(this);
    auto& buildConfig = service<ServiceOrvaneBuildConfig>();
    buildConfig.resetDebugSource();
    auto& storage = service<ToolsStorage>();
    storage.remove(QString::fromLatin1(ServiceOrvaneDebug::keyDebugUrl));
    storage.remove(QString::fromLatin1(ServiceOrvaneDebug::keyDebugSecret));
    emit configFieldsCleared();
    buildConfig.setBackendConfig(false);
    const std::function<void()> close = _closeApplication;
    co_await buildConfig.init();
    if (self)
        emit self->changed();
    close();
}

void ScreenDebugState::resetApp()
{
    service<ServiceAuth>().clearApp();
}

void ScreenDebugState::openLogs()
{
    ScreenDebug::openLogs();
}
