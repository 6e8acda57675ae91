// The debug menu, the log viewer, the data viewer and the debug overlay as the running application
// shows them: switches take effect at once, the overlay icon opens the screen's data on a tap and the
// menu on a long press, and hides once dragged.

#include "App.h"
#include "AsyncTest.h"
#include "CompactLogInterceptor.h"
#include "Config.h"
#include "DebugTools.h"
#include "Log.h"
#include "Logger.h"
#include "ScreenDebug.h"
#include "ServiceOrvaneDebug.h"
#include "ServiceOrvaneDesign.h"
#include "ServiceRegistry.h"
#include "TestMain.h"
#include "ToolsNavigator.h"

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(GuestScreenPlugin)

namespace {
QQuickWindow* rootWindow()
{
    const auto roots = App::engine()->rootObjects();
    return roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(roots.first());
}

void collect(QQuickItem* item, const QString& objectName, QList<QQuickItem*>& found)
{
    if (item->objectName() == objectName)
        found << item;
    for (QQuickItem* child : item->childItems())
        collect(child, objectName, found);
}

// The newest visible item of that name (routes are drawn in stack order).
QQuickItem* newest(const QString& objectName)
{
    QList<QQuickItem*> found;
    collect(rootWindow()->contentItem(), objectName, found);
    found.removeIf([](QQuickItem* item) { return !item->isVisible(); });
    return found.value(found.size() - 1);
}

QPoint centreOf(QQuickItem* item)
{
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

void tap(const QString& objectName)
{
    QQuickItem* item = newest(objectName);
    QVERIFY2(item, qPrintable(objectName));
    QTest::mouseClick(rootWindow(), Qt::LeftButton, {}, centreOf(item));
}

// Waits until the route's page has slid in, so taps reach it where it is drawn.
void waitForRoute(const QString& name)
{
    QTRY_VERIFY(service<ToolsNavigator>().topComponent() == name);
    QTRY_VERIFY(newest(QStringLiteral("route_") + name) && newest(QStringLiteral("route_") + name)->x() == 0
        && newest(QStringLiteral("route_") + name)->opacity() == 1.0);
}

ServiceOrvaneDebug& debug()
{
    return service<ServiceOrvaneDebug>();
}
} // namespace

class TestDebugViews : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        qputenv("GUEST_SCREEN_WINDOW_SIZE", "1024x768");
        testsupport::awaitTask(App::start(std::make_shared<ConfigProduct>(DeploymentSettings{}), {}));
        QVERIFY(rootWindow());
        QVERIFY(QTest::qWaitForWindowExposed(rootWindow()));
    }

    void cleanup()
    {
        service<ToolsNavigator>().clearBackStack();
        QTRY_COMPARE(service<ToolsNavigator>().depth(), 1);
        service<ServiceOrvaneDesign>().setDesignConfigType(std::nullopt);
    }

    // Every switch of the menu is stored and in force as soon as it is tapped.
    void menuSwitchesTakeEffectAtOnce()
    {
        ScreenDebug::open();
        waitForRoute(QStringLiteral("ScreenDebug"));

        tap(QStringLiteral("preset_classic"));
        QCOMPARE(service<ServiceOrvaneDesign>().activePreset(), DesignPreset::classic);
        tap(QStringLiteral("preset_Default"));
        QVERIFY(!service<ServiceOrvaneDesign>().presetOverride());

        const bool fileBefore = LoggerRegistry::isFileOutputRegistered();
        tap(QStringLiteral("logsInFile"));
        QCOMPARE(LoggerRegistry::isFileOutputRegistered(), !fileBefore);
        QCOMPARE(debug().isSavedLogsInFile(), !fileBefore);
        tap(QStringLiteral("logsInFile"));

        debug().setSlowRequestsUrl(QStringLiteral("payload"));
        debug().setSlowRequestsMs(QStringLiteral("1500"));
        tap(QStringLiteral("slowRequests"));
        QVERIFY(debug().isSlowRequests());
        QCOMPARE(CompactLogInterceptor::slowRequestsMs, 1500);
        tap(QStringLiteral("slowRequests"));
        QCOMPARE(CompactLogInterceptor::slowRequestsMs, 0);

        tap(QStringLiteral("back"));
        QTRY_COMPARE(service<ToolsNavigator>().depth(), 1);
    }

    // The log viewer opens from the menu with the menu's chips and this run's lines.
    void logViewerFromTheMenu()
    {
        logI(QStringLiteral("строка для просмотра"));
        ScreenDebug::open();
        waitForRoute(QStringLiteral("ScreenDebug"));
        tap(QStringLiteral("logs"));
        waitForRoute(QStringLiteral("ScreenLogs"));
        QVERIFY(newest(QStringLiteral("chip_Request")));
        QVERIFY(newest(QStringLiteral("chip_ToolsStorage")));
        tap(QStringLiteral("chip_Request")); // off: every line
        auto* list = newest(QStringLiteral("logList"));
        QVERIFY(list);
        QTRY_VERIFY(list->property("count").toInt() > 3);
    }

    // The overlay icon: off while forced off; a tap opens the screen's data, a long press the menu; a
    // drag hides it.
    void overlayIcon()
    {
        debug().setDebugForcedOff(true);
        debug().setDebugEnabled(true);
        QTRY_VERIFY(!newest(QStringLiteral("debugOverlayIcon")));
        debug().setDebugForcedOff(false);
        QTRY_VERIFY(newest(QStringLiteral("debugOverlayIcon")));

        tap(QStringLiteral("debugOverlayIcon"));
        waitForRoute(QStringLiteral("ScreenDebugData"));
        QVERIFY(newest(QStringLiteral("debugData")));
        // No icon over the developer screens.
        QCOMPARE(newest(QStringLiteral("debugOverlayIcon")), nullptr);
        service<ToolsNavigator>().clearBackStack();
        QTRY_COMPARE(service<ToolsNavigator>().depth(), 1);

        QQuickItem* icon = newest(QStringLiteral("debugOverlayIcon"));
        QTest::mousePress(rootWindow(), Qt::LeftButton, {}, centreOf(icon));
        QTRY_COMPARE_WITH_TIMEOUT(
            service<ToolsNavigator>().topComponent(), QStringLiteral("ScreenDebug"), 3000);
        QTest::mouseRelease(rootWindow(), Qt::LeftButton, {}, centreOf(icon));
        service<ToolsNavigator>().clearBackStack();
        QTRY_COMPARE(service<ToolsNavigator>().depth(), 1);

        const QPoint start = centreOf(icon);
        QTest::mousePress(rootWindow(), Qt::LeftButton, {}, start);
        QTest::mouseMove(rootWindow(), start + QPoint(-30, 0));
        QTest::mouseRelease(rootWindow(), Qt::LeftButton, {}, start + QPoint(-30, 0));
        QTRY_VERIFY(!newest(QStringLiteral("debugOverlayIcon")));
        debug().setDebugEnabled(false);
    }
};

GS_GUI_TEST_MAIN(TestDebugViews)
#include "tst_debug_views.moc"
