#include "Registration.h"

#include "BackendServices.h"
#include "BrandingRegistration.h"
#include "Config.h"
#include "LinkServices.h"
#include "LogSenderOutput.h"
#include "Logger.h"
#include "NavigatorSubscriptionAlert.h"
#include "ServiceAppContext.h"
#include "ServiceDisplayScale.h"
#include "ServiceLogSender.h"
#include "ServiceOrvaneDebug.h"
#include "ServiceRegistry.h"
#include "StderrOutput.h"
#include "ToolsDevice.h"
#include "ToolsEventBus.h"
#include "ToolsFigma.h"
#include "ToolsFlushbar.h"
#include "ToolsNavigator.h"
#include "ToolsProgressIndicator.h"
#include "ToolsStorage.h"
#include "UtilsTimer.h"
// promo
#include "ImageCacheManager.h"
#include "ServiceDishImages.h"
#include "SettingsPinLock.h"

namespace {
template <class T>
void lazy()
{
    ServiceRegistry::instance().registerLazySingleton<T>([] { return std::make_shared<T>(); });
}
} // namespace

QCoro::Task<> setupSupportDI(QList<std::shared_ptr<LogOutput>> additionalListLogOutput)
{
    ServiceRegistry& registry = ServiceRegistry::instance();
    lazy<ToolsStorage>();
    lazy<ToolsFlushbar>();
    lazy<ToolsNavigator>();
    lazy<ToolsDevice>();
    registry.registerLazySingleton<ToolsFigma>(
        [] { return std::make_shared<ToolsFigma>(service<Config>().deployment().figmaApiBaseUrl); });
    lazy<ToolsEventBus>();
    registry.registerLazySingleton<ToolsProgressIndicator>(
        [] { return std::make_shared<ToolsProgressIndicator>(&service<ToolsNavigator>()); });
    registry.registerFactoryParam<UtilsTimer, std::chrono::milliseconds, UtilsTimer::Callback>(
        [](std::chrono::milliseconds period, UtilsTimer::Callback callback) {
            auto timer = std::make_unique<UtilsTimer>(period, std::move(callback));
            timer->start();
            return timer;
        });
    if (service<Config>().deployment().logToStderr)
        additionalListLogOutput.prepend(std::make_shared<StderrOutput>());
    LoggerRegistry::registerLogger(false, std::move(additionalListLogOutput));
    co_return;
}

QCoro::Task<> setupDI()
{
    ServiceRegistry& registry = ServiceRegistry::instance();
    registry.registerLazySingleton<ServiceLogSender>([] {
        const DeploymentSettings& deployment = service<Config>().deployment();
        return std::make_shared<ServiceLogSender>(
            LokiSettings{deployment.lokiPushUrl, deployment.lokiUser, deployment.lokiPassword,
                std::chrono::seconds(deployment.lokiPushIntervalS)},
            currentLogStreamLabels);
    });
    // Events are buffered for shipping from the logger's first line on. (The list is built before the
    // co_await: GCC 12 cannot keep an initializer list inside an awaited expression.)
    QList<std::shared_ptr<LogOutput>> outputs;
    outputs.append(std::make_shared<LogSenderOutput>(registry.getShared<ServiceLogSender>()));
    co_await setupSupportDI(std::move(outputs));
    registerBrandingServices();
    registerBackendServices();
    registerLinkServices();
    ServiceRegistry::instance().registerLazySingleton<SubscriptionAlert>(
        [] { return std::make_shared<NavigatorSubscriptionAlert>(); });
    lazy<ServiceAppContext>();
    lazy<ServiceDisplayScale>();
    lazy<ServiceOrvaneDebug>();
    // Wrong settings PINs in a row and the wait they brought, kept across restarts.
    lazy<SettingsPinLock>();
    // Pictures: one image cache on disk for every network picture; dish photos also pass the dish image
    // service, which samples their side colour.
    lazy<ImageCacheManager>();
    ServiceRegistry::instance().registerLazySingleton<ServiceDishImages>([] {
        return std::make_shared<ServiceDishImages>(
            ServiceRegistry::instance().getShared<ImageCacheManager>());
    });
}
