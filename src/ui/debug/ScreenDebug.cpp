#include "ScreenDebug.h"

#include "DialogSettingsPin.h"
#include "ServiceRegistry.h"
#include "ToolsNavigator.h"

#include <QStringList>

QCoro::Task<> ScreenDebug::openBehindPin()
{
    // Awaited in a statement of its own: GCC 12 resumed a frame already gone when the await stood in the
    // condition of the `if`.
    const bool unlocked = co_await DialogSettingsPin::unlock();
    if (unlocked)
        open();
}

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
