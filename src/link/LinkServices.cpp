#include "LinkServices.h"

#include "PingTaskHandler.h"
#include "RabbitMessageHandler.h"
#include "ServiceConnectionHealth.h"
#include "ServiceDevice.h"
#include "ServicePayloads.h"
#include "ServiceRegistry.h"
#include "ServiceTerminals.h"

namespace {
template <class T>
void lazy()
{
    ServiceRegistry::instance().registerLazySingleton<T>([] { return std::make_shared<T>(); });
}
} // namespace

void registerLinkServices()
{
    ServiceRegistry& registry = ServiceRegistry::instance();
    lazy<ServicePayloads>();
    registry.registerLazySingleton<PairingStore>([] {
        return std::static_pointer_cast<PairingStore>(
            ServiceRegistry::instance().getShared<ServicePayloads>());
    });
    lazy<ServiceDevice>();
    lazy<ServiceTerminals>();
    lazy<ServiceConnectionHealth>();
    lazy<RabbitMessageHandler>();
    lazy<PingTaskHandler>();
}
