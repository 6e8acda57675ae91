#include "LinkServices.h"

#include "ServiceDevice.h"
#include "ServicePayloads.h"
#include "ServiceRabbit.h"
#include "ServiceRegistry.h"

void registerLinkServices()
{
    ServiceRegistry& registry = ServiceRegistry::instance();
    registry.registerLazySingleton<ServicePayloads>([] { return std::make_shared<ServicePayloads>(); });
    registry.registerLazySingleton<PairingStore>([] {
        return std::static_pointer_cast<PairingStore>(
            ServiceRegistry::instance().getShared<ServicePayloads>());
    });
    registry.registerLazySingleton<ServiceDevice>([] { return std::make_shared<ServiceDevice>(); });
    registry.registerLazySingleton<ServiceRabbit>([] { return std::make_shared<ServiceRabbit>(); });
}
