#include "LinkTimings.h"

#include "ServiceRegistry.h"

LinkTimings linkTimings()
{
    ServiceRegistry& registry = ServiceRegistry::instance();
    return registry.isRegistered<LinkTimings>() ? registry.get<LinkTimings>() : LinkTimings{};
}

QDateTime linkNow()
{
    // Asked for several times per broker message: the registered clock is called without copying the
    // timings.
    static const LinkTimings product;
    ServiceRegistry& registry = ServiceRegistry::instance();
    return (registry.isRegistered<LinkTimings>() ? registry.get<LinkTimings>() : product).now();
}
