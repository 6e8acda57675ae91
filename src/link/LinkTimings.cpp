#include "LinkTimings.h"

#include "ServiceRegistry.h"

LinkTimings linkTimings()
{
    ServiceRegistry& registry = ServiceRegistry::instance();
    return registry.isRegistered<LinkTimings>() ? registry.get<LinkTimings>() : LinkTimings{};
}

QDateTime linkNow()
{
    return linkTimings().now();
}
