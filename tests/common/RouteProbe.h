#pragma once

// The routes of the running root view in offscreen UI tests: each route's view is the item
// "route_<name>" (RouteLayer); a dialog's live C++ state is its route's "dialog" property; the first
// route is the home screen.

#include "ScreenHomeState.h"
#include "ServiceRegistry.h"
#include "ToolsNavigator.h"
#include "ToolsProgressIndicator.h"
#include "ViewProbe.h"

#include <QTest>

namespace testsupport {

// The state behind the home screen; null while it is not built.
inline ScreenHomeState* homeState()
{
    QQuickWindow* window = rootWindow();
    QQuickItem* scaffold
        = window ? allIn(window->contentItem(), QStringLiteral("HomeScreen_ScaffoldKey")).value(0) : nullptr;
    return scaffold ? scaffold->parentItem()->findChild<ScreenHomeState*>() : nullptr;
}

// The live state behind the newest route of that name ("connect", "settings_pin"); null without one.
inline QObject* dialogState(const QString& routeName)
{
    ToolsNavigator& navigator = service<ToolsNavigator>();
    for (int row = navigator.rowCount() - 1; row >= 0; --row) {
        const QModelIndex index = navigator.index(row);
        if (navigator.data(index, ToolsNavigator::NameRole).toString() == routeName)
            return navigator.data(index, ToolsNavigator::PropertiesRole)
                .toMap()
                .value("dialog")
                .value<QObject*>();
    }
    return nullptr;
}

// The route has faded in and no progress view lies over it (it fades out in 500 ms), so taps reach
// it as staff's would.
inline bool waitForRoute(const QString& routeName, int timeoutMs = 5000)
{
    const bool open = QTest::qWaitFor(
        [&] {
            QQuickItem* route = newest("route_" + routeName);
            return route && route->opacity() == 1.0 && !service<ToolsProgressIndicator>().isShown();
        },
        timeoutMs);
    QTest::qWait(700);
    return open;
}

inline bool waitUntilClosed(const QString& routeName, int timeoutMs = 5000)
{
    return QTest::qWaitFor([&] { return shown("route_" + routeName).isEmpty(); }, timeoutMs);
}

// The newest item of that name inside the newest route of that name.
inline QQuickItem* inRoute(const QString& routeName, const QString& objectName)
{
    QQuickItem* route = newest("route_" + routeName);
    return route ? newestIn(route, objectName) : nullptr;
}

// Whether the topmost route can be left without finishing it (tap beside, close icon).
inline bool isTopRouteCancelable()
{
    ToolsNavigator& navigator = service<ToolsNavigator>();
    return navigator.data(navigator.index(navigator.depth() - 1), ToolsNavigator::CancelableRole).toBool();
}

inline QString textOf(QQuickItem* item)
{
    return item ? item->property("text").toString() : QString();
}

} // namespace testsupport
