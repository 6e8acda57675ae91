/*
 * Carries out the actions of the debug menu on the shared services and tells its view through
 * changed when to read the values again. Design choices go straight to the design service, while
 * loading a configuration, returning to the built-in one and resetting run as coroutines that may
 * outlast this object. Those that touch the object after a wait hold a QPointer to it or copy what
 * they need. Source address and secret are kept as a pair, in the build configuration and in
 * storage.
 */
#include "ScreenDebugState.h"

#include "AssetBundle.h"
#include "DetachedStep.h"
#include "DialogStatus.h"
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
#include "WidgetAlert.h"

#include <QCoreApplication>
#include <QPointer>
#include <QUrl>

#include <utility>

namespace {
QString chipOf(const std::optional<QString>& override)
{
    return override.value_or(ScreenDebugState::defaultChip);
}

// The reverse of chipOf: the default chip stands for having no override, so it must not be passed
// on as a value.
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

// Built outside the flow's coroutine: GCC 12 cannot keep a string literal's array across a suspension.
WidgetAlert resetConfirmation()
{
    return WidgetAlert(QStringLiteral("Сбросить привязку?"),
        {.message
            = QStringLiteral("Токен и привязка к терминалу будут забыты, экран откроет окно подключения."),
            .buttonText = QStringLiteral("Сбросить"),
            .onButtonTapResult = QStringLiteral("true"),
            .secondaryButtonText = QStringLiteral("Отмена")});
}
} // namespace

// Without a closeApplication function, closing quits the Qt application; the built-in
// configuration task calls it at its end.
ScreenDebugState::ScreenDebugState(QObject* parent, std::function<void()> closeApplication)
    : QObject(parent)
    , _storedConfigUrl(stored(ServiceOrvaneDebug::keyDebugUrl))
    , _storedSlowRequestsUrl(stored(ServiceOrvaneDebug::keySlowRequestsUrl))
    , _storedSlowRequestsMs(stored(ServiceOrvaneDebug::keySlowRequestsMs))
    , _closeApplication(closeApplication ? std::move(closeApplication)
                                         : std::function<void()>([] { QCoreApplication::quit(); }))
{
    // The handler captures this, so the subscription must not outlive the object and is held as a
    // member.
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
    // Flag and design are updated before the event goes out, so that subscribers meet the new
    // state.
    service<ServiceOrvaneDebug>().setUseDefaultConfig(value);
    service<ServiceOrvaneDesign>().onBuildConfigUpdate();
    service<ToolsEventBus>().post(EventDesignUpdate{});
    emit changed();
}

void ScreenDebugState::loadConfig(const QString& url, const QString& secret)
{
    // Dropping the task object does not stop a QCoro coroutine; the load goes on after this call
    // returns and reports its own result.
    [[maybe_unused]] auto load = loadConfigFrom(url, secret);
}

// Returns the stored secret for an address on the host and port it was saved with, and an empty
// string for another server, so the secret is not sent elsewhere.
QString ScreenDebugState::storedSecretFor(const QString& url)
{
    const auto originOf = [](const QString& address) {
        // Loads go over https whatever the address says (ServiceOrvaneBuildConfig), so http and https
        // of one host and port are one origin.
        const QUrl parsed(address.trimmed());
        // An http and an https address without a port both give "host:443", while port 8443 gives
        // "host:8443". An address without a host gives an empty origin, which the check below
        // treats as no match.
        return parsed.host().isEmpty()
            ? QString()
            : parsed.host().toLower() + QLatin1Char(':') + QString::number(parsed.port(443));
    };
    const QString secret = stored(ServiceOrvaneDebug::keyDebugSecret);
    const QString origin = originOf(url);
    if (secret.isEmpty()
        || (!origin.isEmpty() && origin == originOf(stored(ServiceOrvaneDebug::keyDebugUrl))))
        return secret;
    logI(QStringLiteral("Сохраненный ключ не отправляется: адрес другого сервера host[")
        + QUrl(url.trimmed()).host() + QLatin1Char(']'));
    return {};
}

// Strings are taken by value because the coroutine still needs them after the caller has returned.
// The result is true once the configuration has been applied and stored.
QCoro::Task<bool> ScreenDebugState::loadConfigFrom(QString url, QString typedSecret)
{
    const QPointer<ScreenDebugState> self(this);
    const QString secret = typedSecret.isEmpty() ? storedSecretFor(url) : typedSecret;
    auto& progress = service<ToolsProgressIndicator>();
    std::optional<int> progressKey = progress.show(true);
    auto& buildConfig = service<ServiceOrvaneBuildConfig>();
    std::optional<QString> failure;
    try {
        BuildConfig config = co_await buildConfig.fetchFromBackEnd(secret, url);
        // Emptying the key while hiding makes sure the indicator is hidden once: if setBuildConfig
        // throws, the failure branch finds no key left.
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
    // Both are written together, as storedSecretFor later compares addresses with this one before
    // giving out the secret.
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
    // Copied before the wait, since the object may be gone when init() finishes and closing must
    // still happen.
    const std::function<void()> close = _closeApplication;
    co_await buildConfig.init();
    if (self)
        emit self->changed();
    close();
}

void ScreenDebugState::resetApp()
{
    runDetachedStep(resetAppFlow(), QStringLiteral("Reset failed"));
}

QCoro::Task<> ScreenDebugState::resetAppFlow()
{
    const WidgetAlert confirmation = resetConfirmation();
    // Nothing is cleared unless the alert is confirmed; cancelling ends the flow here.
    const QVariant confirmed = co_await confirmation.show(true);
    if (!WidgetAlert::isConfirmed(confirmed))
        co_return;
    logI(QStringLiteral("Сброс из меню отладки: токен и привязка забыты"));
    service<ServiceAuth>().clear();
    DialogStatus::unlink();
}

void ScreenDebugState::openLogs()
{
    ScreenDebug::openLogs();
}
