/*
 * Looks the timings up on every call and returns a copy, so a later registration affects later
 * calls only.
 */
#include "BackendTimings.h"

#include "ServiceRegistry.h"

BackendTimings backendTimings()
{
    ServiceRegistry& registry = ServiceRegistry::instance();
    return registry.isRegistered<BackendTimings>() ? registry.get<BackendTimings>() : BackendTimings{};
}
