/*
 * Registers the registry's own objects as singletons by reference, while DebugTools is made by a
 * factory for each engine, which then owns it. The state types are creatable, so each view can
 * have its own. The services are fetched from the registry during this call.
 */
#include "DebugQmlTypes.h"

#include "DebugTools.h"
#include "FigmaOverlayState.h"
#include "ScreenDebugState.h"
#include "ScreenLogsState.h"
#include "ServiceOrvaneDebug.h"
#include "ServiceRegistry.h"
#include "ToolsFigma.h"

#include <QQmlEngine>

void registerDebugQmlTypes()
{
    constexpr auto uri = "GuestScreen.Services";
    qmlRegisterSingletonInstance<ServiceOrvaneDebug>(
        uri, 1, 0, "DebugSettings", &service<ServiceOrvaneDebug>());
    qmlRegisterSingletonInstance<ToolsFigma>(uri, 1, 0, "Figma", &service<ToolsFigma>());
    qmlRegisterSingletonType<DebugTools>(
        uri, 1, 0, "DebugTools", [](QQmlEngine*, QJSEngine*) { return new DebugTools; });
    qmlRegisterType<ScreenDebugState>(uri, 1, 0, "ScreenDebugState");
    qmlRegisterType<ScreenLogsState>(uri, 1, 0, "ScreenLogsState");
    qmlRegisterType<FigmaOverlayState>(uri, 1, 0, "FigmaOverlayState");
}
