#include "NavigatorSubscriptionAlert.h"

#include "AppTranslates.h"
#include "ServiceRegistry.h"
#include "ToolsNavigator.h"

#include <QCoroFuture>

bool NavigatorSubscriptionAlert::canShow() const
{
    ServiceRegistry& registry = ServiceRegistry::instance();
    return registry.isRegistered<ToolsNavigator>() && registry.get<ToolsNavigator>().hasContext();
}

QCoro::Task<> NavigatorSubscriptionAlert::showErrorRetry(QString details)
{
    NavigatorRoute route{QStringLiteral("WidgetAlert"),
        {{QStringLiteral("text"), translations::toString(AppTranslates::errorUnknown)},
            {QStringLiteral("buttonText"), translations::toString(AppTranslates::alertRepeat)},
            {QStringLiteral("isError"), true}, {QStringLiteral("debugMessage"), details}},
        NavigatorRoute::Kind::Dialog};
    route.barrierDismissible = false;
    QFuture<QVariant> closed = service<ToolsNavigator>().push(std::move(route));
    co_await closed;
}
