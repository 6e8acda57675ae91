/*
 * Registers the link layer's services so that they are created on first lookup. Concrete types go
 * in through lazy(), and alsoAs() adds an interface as a second key to the same object.
 */
#include "LinkServices.h"

#include "PingTaskHandler.h"
#include "RabbitMessageHandler.h"
#include "ServiceConnectionHealth.h"
#include "ServiceDevice.h"
#include "ServicePayloads.h"
#include "ServiceRabbit.h"
#include "ServiceRegistry.h"
#include "ServiceTerminals.h"

namespace {
template <class T>
void lazy()
{
    ServiceRegistry::instance().registerLazySingleton<T>([] { return std::make_shared<T>(); });
}

// The service T also answers lookups of its interface I.
template <class I, class T>
void alsoAs()
{
    // Fetches the shared instance of T instead of making one, so both lookups reach the same
    // state. The static cast requires T to derive from I.
    ServiceRegistry::instance().registerLazySingleton<I>(
        [] { return std::static_pointer_cast<I>(ServiceRegistry::instance().getShared<T>()); });
}
} // namespace

void registerLinkServices()
{
    lazy<ServicePayloads>();
    alsoAs<PairingStore, ServicePayloads>();
    lazy<ServiceDevice>();
    lazy<ServiceTerminals>();
    alsoAs<TerminalLinkSession, ServiceTerminals>();
    // Alerts with an automatic tap ask this interface whether they can close by themselves.
    alsoAs<LinkOperational, ServiceTerminals>();
    lazy<ServiceConnectionHealth>();
    alsoAs<BrokerHealthMarks, ServiceConnectionHealth>();
    lazy<RabbitMessageHandler>();
    alsoAs<BusMessageHandler, RabbitMessageHandler>();
    lazy<PingTaskHandler>();
    lazy<ServiceRabbit>();
    alsoAs<BrokerLink, ServiceRabbit>();
}
