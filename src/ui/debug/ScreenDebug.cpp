#include "ScreenDebug.h"

#include "ServiceRegistry.h"
#include "ToolsNavigator.h"

#include <QStringList>

void ScreenDebug::open()
{
    service<ToolsNavigator>().push(NavigatorRoute(
        QStringLiteral("ScreenDebug"), {}, NavigatorRoute::Kind::Page, NavigatorRoute::Transition::Slide));
}

void ScreenDebug::openLogs()
{
    const QStringList filters{QStringLiteral("Request"), QStringLiteral("ToolsStorage"), QString()};
    service<ToolsNavigator>().push(
        NavigatorRoute(QStringLiteral("ScreenLogs"), {{QStringLiteral("filterWords"), filters}},
            NavigatorRoute::Kind::Page, NavigatorRoute::Transition::Slide));
}
