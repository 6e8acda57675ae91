#include "NavigatorSubscriptionAlert.h"

#include "ServiceRegistry.h"
#include "ToolsNavigator.h"
#include "WidgetAlert.h"

bool NavigatorSubscriptionAlert::canShow() const
{
    ServiceRegistry& registry = ServiceRegistry::instance();
    return registry.isRegistered<ToolsNavigator>() && registry.get<ToolsNavigator>().hasContext();
}

QCoro::Task<> NavigatorSubscriptionAlert::showErrorRetry(QString details)
{
    // The retry itself is the session's next loop pass, which starts once the alert has closed.
    const WidgetAlert alert = WidgetAlert::errorRetry(std::move(details), [] {});
    QCoro::Task<QVariant> shown = alert.show(false);
    co_await shown;
}
