#include "RequestPolicy.h"

#include "ServiceAuth.h"
#include "ServiceRegistry.h"
#include "ToolsNavigator.h"
#include "WidgetAlert.h"

namespace requestpolicy {

void showErrorAlert(const QString& text, const QString& debugMessage)
{
    try {
        ServiceRegistry& registry = ServiceRegistry::instance();
        if (!registry.isRegistered<ToolsNavigator>() || !registry.get<ToolsNavigator>().hasContext())
            return;
        // Nobody awaits the default alert: the request's outcome does not depend on how it is closed.
        auto shown = WidgetAlert(text, {.debugMessage = debugMessage, .isError = true}).show();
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
