/*
 * Registers factories instead of instances, so Config has to be registered by the first lookup of
 * a client, not before this function runs. Addresses, client id and component key are copied into
 * a client when it is built; a later change in Config does not reach it.
 */
#include "BackendServices.h"

#include "AuthRestClient.h"
#include "Config.h"
#include "PayloadsRestClient.h"
#include "ServiceAuth.h"
#include "ServiceRegistry.h"
#include "TerminalsRestClient.h"

void registerBackendServices()
{
    ServiceRegistry& registry = ServiceRegistry::instance();
    registry.registerLazySingleton<ServiceAuth>([] { return std::make_shared<ServiceAuth>(); });
    registry.registerLazySingleton<AuthRestClient>([] {
        const Config& config = service<Config>();
        return std::make_shared<AuthRestClient>(config.deployment().authBaseUrl, config.authClientId());
    });
    registry.registerLazySingleton<PayloadsRestClient>(
        [] { return std::make_shared<PayloadsRestClient>(service<Config>().deployment().payloadBaseUrl); });
    registry.registerLazySingleton<TerminalsRestClient>([] {
        const Config& config = service<Config>();
        return std::make_shared<TerminalsRestClient>(
            config.deployment().terminalsBaseUrl, config.componentKey());
    });
}
