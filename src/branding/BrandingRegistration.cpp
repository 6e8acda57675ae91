/*
 * Gives the registry one factory per branding service. The factories look up what they depend on
 * when they run, so the order of the calls here does not matter, but Config has to be registered
 * before ServiceOrvaneBuildConfig is first requested.
 */
#include "BrandingRegistration.h"

#include "AssetBundle.h"
#include "Config.h"
#include "FontsLoader.h"
#include "ServiceAssets.h"
#include "ServiceOrvaneBaseUrl.h"
#include "ServiceOrvaneBuildConfig.h"
#include "ServiceOrvaneDesign.h"
#include "ServiceRegistry.h"
#include "Translate.h"
#include "TranslatorService.h"

void registerBrandingServices()
{
    ServiceRegistry& registry = ServiceRegistry::instance();
    registry.registerLazySingleton<AssetBundle>([] { return std::make_shared<AssetBundle>(); });
    // Fetches the bundle at the time of the call, so that registering constructs nothing. The
    // factories capture this lambda by value because they outlive the function.
    const auto assets = [] { return ServiceRegistry::instance().getShared<AssetBundle>(); };
    registry.registerLazySingleton<TranslatorService>(
        [assets] { return std::make_shared<TranslatorService>(assets()); });
    registry.registerLazySingleton<Translate>([] { return std::make_shared<Translate>(); });
    registry.registerLazySingleton<ServiceOrvaneBuildConfig>([assets] {
        return std::make_shared<ServiceOrvaneBuildConfig>(service<Config>().deployment(), assets());
    });
    registry.registerLazySingleton<ServiceOrvaneDesign>(
        [] { return std::make_shared<ServiceOrvaneDesign>(); });
    registry.registerLazySingleton<ServiceOrvaneBaseUrl>(
        [] { return std::make_shared<ServiceOrvaneBaseUrl>(); });
    registry.registerLazySingleton<ServiceAssets>(
        [assets] { return std::make_shared<ServiceAssets>(assets(), FontsLoader::documentsDirectory()); });
}
