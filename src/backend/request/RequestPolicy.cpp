#include "RequestPolicy.h"

#include "ServiceAuth.h"
#include "ServiceRegistry.h"
#include "ToolsNavigator.h"

namespace requestpolicy {

void showErrorAlert(const QString& text, const QString& debugMessage)
{
    try {
        ServiceRegistry& registry = ServiceRegistry::instance();
        if (!registry.isRegistered<ToolsNavigator>() || !registry.get<ToolsNavigator>().hasContext())
            return;
        NavigatorRoute route{QStringLiteral("WidgetAlert"),
            {{QStringLiteral("text"), text}, {QStringLiteral("isError"), true},
                {QStringLiteral("debugMessage"), debugMessage}},
            NavigatorRoute::Kind::Dialog};
        route.barrierDismissible = true;
        registry.get<ToolsNavigator>().push(std::move(route));
    } catch (...) { // an alert that cannot be shown must not change the request's outcome
    }
}

bool isTokenStored()
{
    ServiceRegistry& registry = ServiceRegistry::instance();
    return registry.isRegistered<ServiceAuth>() && registry.get<ServiceAuth>().isContainsToken();
}

void forgetLogin()
{
    service<ServiceAuth>().clearApp();
}

} // namespace requestpolicy
