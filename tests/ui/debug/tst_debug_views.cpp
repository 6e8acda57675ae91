// The debug menu, the log viewer, the data viewer and the debug overlay as the running application
// shows them at 1024x768: every switch takes effect at once (scrolled to when it lies below the fold)
// and the stored ones survive a restart; the log viewer filters by chips and search, also while rows
// below its viewport are still being built; the data viewer marks what the search finds; the overlay
// icon opens the screen's data on a tap and the menu on a long press, and hides once dragged.

#include "App.h"
#include "AsyncTest.h"
#include "CompactLogInterceptor.h"
#include "Config.h"
#include "DebugTools.h"
#include "Log.h"
#include "Logger.h"
#include "ScreenDebug.h"
#include "ScreenHomeState.h"
#include "ScreenLogsState.h"
#include "ServiceOrvaneDebug.h"
#include "ServiceOrvaneDesign.h"
#include "ServiceRegistry.h"
#include "TestMain.h"
#include "ToolsNavigator.h"
#include "ViewProbe.h"

#include <QColor>
#include <QQmlApplicationEngine>
#include <QQmlIncubationController>
#include <QQuickItem>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>

Q_IMPORT_QML_PLUGIN(GuestScreenPlugin)

using testsupport::centreOf;
using testsupport::newest;
using testsupport::newestIn;
using testsupport::rootWindow;
using testsupport::tapAt;

namespace {
const QString settingsPin = QStringLiteral("1593");
ServiceOrvaneDebug& debug()
{
    return service<ServiceOrvaneDebug>();
}

// The route's page has slid in, so taps reach it where it is drawn.
bool waitForRoute(const QString& name)
{
    return QTest::qWaitFor([&] {
        QQuickItem* route = newest(QStringLiteral("route_") + name);
        return service<ToolsNavigator>().topComponent() == name && route && route->x() == 0
            && route->opacity() == 1.0;
    });
}

// The newest item of that name in the newest route of that component.
QQuickItem* inRoute(const QString& route, const QString& objectName)
{
    return newestIn(newest(QStringLiteral("route_") + route), objectName);
}

// Scrolls the item into view and taps its centre.
void tapInRoute(const QString& route, const QString& objectName)
{
    QQuickItem* item = inRoute(route, objectName);
    QVERIFY2(item, qPrintable(objectName));
    QVERIFY2(testsupport::scrollIntoView(item), qPrintable(objectName));
    tapAt(centreOf(item));
}

void tapInMenu(const QString& objectName)
{
    tapInRoute(QStringLiteral("ScreenDebug"), objectName);
}

// Taps the field and types over what it holds.
void typeInto(const QString& route, const QString& objectName, const QString& text)
{
    tapInRoute(route, objectName);
    QTest::keySequence(rootWindow(), QKeySequence::SelectAll);
    QTest::keyClick(rootWindow(), Qt::Key_Backspace);
    testsupport::typeText(text);
}

ScreenLogsState* viewerState()
{
    QQuickItem* route = newest(QStringLiteral("route_ScreenLogs"));
    return route ? route->findChild<ScreenLogsState*>() : nullptr;
}

// What the log list draws: each row delegate's model row and text, for rows the list still holds.
QList<QPair<int, QString>> drawnRows()
{
    QQuickItem* list = inRoute(QStringLiteral("ScreenLogs"), QStringLiteral("logList"));
    QList<QPair<int, QString>> rows;
    if (!list)
        return rows;
    const auto* content = list->property("contentItem").value<QQuickItem*>();
    for (QQuickItem* row : content->childItems()) {
        if (row->objectName() == QLatin1String("logRow") && row->isVisible())
            rows.append({row->property("index").toInt(), row->property("body").toString()});
    }
    return rows;
}

// The drawn delegate of that model row.
QQuickItem* rowItem(int row)
{
    QQuickItem* list = inRoute(QStringLiteral("ScreenLogs"), QStringLiteral("logList"));
    const auto* content = list ? list->property("contentItem").value<QQuickItem*>() : nullptr;
    for (QQuickItem* item : content ? content->childItems() : QList<QQuickItem*>()) {
        if (item->objectName() == QLatin1String("logRow") && item->isVisible()
            && item->property("index").toInt() == row)
            return item;
    }
    return nullptr;
}

// Holds the engine's asynchronous object creation until released, as a busy frame does: a list then
// keeps the row it builds below its viewport half made.
class HeldIncubation : public QQmlIncubationController {
public:
    void releaseAll()
    {
        for (int turn = 0; turn < 100 && incubatingObjectCount() > 0; ++turn)
            incubateFor(50);
    }
};
} // namespace

class TestDebugViews : public QObject {
    Q_OBJECT

    std::shared_ptr<ConfigProduct> _config;

    void openMenu()
    {
        ScreenDebug::open();
        QVERIFY(waitForRoute(QStringLiteral("ScreenDebug")));
    }

    void openLogViewer()
    {
        openMenu();
        if (QTest::currentTestFailed())
            return;
        tapInMenu(QStringLiteral("logs"));
        QVERIFY(waitForRoute(QStringLiteral("ScreenLogs")));
        // The file and the "Request" chip come after the first frame.
        QTRY_COMPARE(viewerState() ? viewerState()->chipState(QStringLiteral("Request")) : QString(),
            QStringLiteral("enabled"));
    }

private slots:
    void initTestCase()
    {
        qputenv("GUEST_SCREEN_WINDOW_SIZE", "1024x768");
        // The developer screens need no link: no pairing dialog over them.
        ScreenHomeState::bootstrapEnabled = false;
        DeploymentSettings deployment;
        deployment.defaultPin = settingsPin;
        _config = std::make_shared<ConfigProduct>(deployment);
        testsupport::awaitTask(App::start(_config, {}));
        QVERIFY(rootWindow());
        QVERIFY(QTest::qWaitForWindowExposed(rootWindow()));
    }

    void cleanup()
    {
        if (!App::engine())
            return;
        service<ToolsNavigator>().clearBackStack();
        QTRY_COMPARE(service<ToolsNavigator>().depth(), 1);
        // The closed routes have faded out: the next test finds only its own.
        for (const char* route : {"route_ScreenDebug", "route_ScreenLogs", "route_ScreenDebugData"})
            QTRY_VERIFY(testsupport::shown(QString::fromLatin1(route)).isEmpty());
        service<ServiceOrvaneDesign>().setDesignConfigType(std::nullopt);
        service<ServiceOrvaneDesign>().setDesignConfigColor(std::nullopt);
    }

    void cleanupTestCase() { delete App::engine(); }

    // The chips, the standard-configuration switch, the slowed requests and file logging act as soon
    // as they are tapped or typed; the lower sections are scrolled to first.
    void menuSwitchesTakeEffectAtOnce()
    {
        openMenu();
        if (QTest::currentTestFailed())
            return;
        auto& design = service<ServiceOrvaneDesign>();
        tapInMenu(QStringLiteral("preset_classic"));
        QCOMPARE(design.activePreset(), DesignPreset::classic);
        QVERIFY(inRoute(QStringLiteral("ScreenDebug"), QStringLiteral("preset_classic"))
                    ->property("selected")
                    .toBool());
        tapInMenu(QStringLiteral("theme_dark"));
        QCOMPARE(design.getColorTheme(), ColorTheme::dark);
        tapInMenu(QStringLiteral("preset_Default"));
        QVERIFY(!design.presetOverride());
        tapInMenu(QStringLiteral("theme_Default"));
        QVERIFY(!design.colorThemeOverride());

        // The configuration fields show only while the standard configuration is off.
        const bool standard = debug().isUseDefaultConfig();
        tapInMenu(QStringLiteral("useDefaultConfig"));
        QCOMPARE(debug().isUseDefaultConfig(), !standard);
        QTRY_COMPARE(
            inRoute(QStringLiteral("ScreenDebug"), QStringLiteral("configUrl"))->isVisible(), standard);
        tapInMenu(QStringLiteral("useDefaultConfig"));
        QCOMPARE(debug().isUseDefaultConfig(), standard);

        // Slowed requests: the typed fragment and milliseconds reach the HTTP layer with the switch.
        typeInto(QStringLiteral("ScreenDebug"), QStringLiteral("input_url или его часть"),
            QStringLiteral("payload"));
        typeInto(QStringLiteral("ScreenDebug"), QStringLiteral("input_Миллисекунды (1сек = 1000мс)"),
            QStringLiteral("1500"));
        QCOMPARE(debug().getSlowRequestsMs(), QStringLiteral("1500"));
        QCOMPARE(CompactLogInterceptor::slowRequestsMs, 0); // the switch is still off
        tapInMenu(QStringLiteral("slowRequests"));
        QVERIFY(debug().isSlowRequests());
        QCOMPARE(CompactLogInterceptor::slowRequestsUrl, QStringLiteral("payload"));
        QCOMPARE(CompactLogInterceptor::slowRequestsMs, 1500);
        // While requests are slowed a marker says so on every screen.
        QTRY_VERIFY(newest(QStringLiteral("slowRequestsMarker")));
        // Clearing the fragment stops the delay at once.
        typeInto(QStringLiteral("ScreenDebug"), QStringLiteral("input_url или его часть"), QString());
        QCOMPARE(CompactLogInterceptor::slowRequestsMs, 0);
        QTRY_VERIFY(!newest(QStringLiteral("slowRequestsMarker")));
        tapInMenu(QStringLiteral("slowRequests"));
        QVERIFY(!debug().isSlowRequests());

        const bool inFile = LoggerRegistry::isFileOutputRegistered();
        tapInMenu(QStringLiteral("logsInFile"));
        QCOMPARE(LoggerRegistry::isFileOutputRegistered(), !inFile);
        QCOMPARE(debug().isSavedLogsInFile(), !inFile);
        QVERIFY(
            inRoute(QStringLiteral("ScreenDebug"), QStringLiteral("logsInFile"))->property("checked").toBool()
            == !inFile);
        tapInMenu(QStringLiteral("logsInFile"));
        QCOMPARE(LoggerRegistry::isFileOutputRegistered(), inFile);

        tapInMenu(QStringLiteral("back"));
        QTRY_COMPARE(service<ToolsNavigator>().depth(), 1);
    }

    // The log viewer from the menu: only request lines after loading; tapping the chip shows every line,
    // a long press on another excludes its lines, the search keeps the lines that contain it.
    void logViewerFiltersBySearchAndChips()
    {
        TaggedLogger::info(QStringLiteral("Request"),
            QStringLiteral("<= [GET https://terminals.example/api/v1/tasks/7d1e] code[404] "
                           "headers[content-type: application/json] data[{\"detail\": \"Task not found\"}]"));
        TaggedLogger::info(QStringLiteral("ToolsStorage"),
            QStringLiteral("getString[ServiceTerminals.keyTerminalId][5f0c]"));
        logI(QStringLiteral("viewer marker line"));
        openLogViewer();
        if (QTest::currentTestFailed())
            return;
        ScreenLogsState* logs = viewerState();
        QVERIFY(logs->rowCount() >= 1);
        for (int row = 0; row < logs->rowCount(); ++row)
            QVERIFY(logs->data(logs->index(row), ScreenLogsState::RawTextRole)
                        .toString()
                        .contains("request", Qt::CaseInsensitive));

        const int requests = logs->rowCount();
        tapInRoute(QStringLiteral("ScreenLogs"), QStringLiteral("chip_Request"));
        QCOMPARE(logs->chipState(QStringLiteral("Request")), QStringLiteral("neutral"));
        QVERIFY(logs->rowCount() > requests);
        const int everything = logs->rowCount();
        QQuickItem* storageChip = inRoute(QStringLiteral("ScreenLogs"), QStringLiteral("chip_ToolsStorage"));
        testsupport::longPressAt(centreOf(storageChip));
        QCOMPARE(logs->chipState(QStringLiteral("ToolsStorage")), QStringLiteral("disabled"));
        QVERIFY(logs->rowCount() < everything);

        typeInto(QStringLiteral("ScreenLogs"), QStringLiteral("search"), QStringLiteral("MARKER"));
        QCOMPARE(logs->searchText(), QStringLiteral("marker"));
        QTRY_COMPARE(drawnRows().size(), 1);
        const QString body = drawnRows().first().second;
        QVERIFY2(body.contains(QStringLiteral("background-color:#e53935;font-weight:bold\">marker")),
            qPrintable(body));

        // A tap on a request row opens its structured view.
        typeInto(QStringLiteral("ScreenLogs"), QStringLiteral("search"), QStringLiteral("7d1e"));
        QTRY_COMPARE(drawnRows().size(), 1);
        QTRY_VERIFY(testsupport::scrollIntoView(rowItem(0)));
        tapAt(centreOf(rowItem(0)));
        QVERIFY(logs->data(logs->index(0), ScreenLogsState::ExpandedRole).toBool());
        const QVariantMap details = logs->data(logs->index(0), ScreenLogsState::DetailsRole).toMap();
        QCOMPARE(details.value(QStringLiteral("items")).toList().size(), 3);
        QTRY_VERIFY(rowItem(0) && newestIn(rowItem(0), QStringLiteral("requestDetails"))
            && newestIn(rowItem(0), QStringLiteral("requestDetails"))->isVisible());
    }

    // The rows change under the list after the first frame (the file and the "Request" chip), with
    // every chip tap and every search key. The list makes its rows as they come into view, never
    // ahead in the background, so no half-made row is left to cancel by a row number that no longer
    // exists: with the engine's background creation held, every row still appears, scrolled to, and
    // the list draws exactly the model's rows.
    void logViewerRowsChangeWhileTheyAreBuilt()
    {
        for (int i = 0; i < 120; ++i)
            logI(QStringLiteral("buffered line %1 of this run").arg(i));
        QTest::failOnWarning(QRegularExpression(QStringLiteral("DelegateModel::cancel")));
        QQmlEngine* engine = App::engine();
        QQmlIncubationController* frames = engine->incubationController();
        HeldIncubation held;
        engine->setIncubationController(&held);
        const auto restore = qScopeGuard([&] {
            held.releaseAll();
            engine->setIncubationController(frames);
        });
        const int elsewhere = held.incubatingObjectCount();

        openLogViewer();
        if (QTest::currentTestFailed())
            return;
        ScreenLogsState* logs = viewerState();
        tapInRoute(QStringLiteral("ScreenLogs"), QStringLiteral("chip_Request")); // every line
        QVERIFY(logs->rowCount() > 100);
        QQuickItem* list = inRoute(QStringLiteral("ScreenLogs"), QStringLiteral("logList"));
        QMetaObject::invokeMethod(list, "positionViewAtEnd");
        QTRY_VERIFY(rowItem(logs->rowCount() - 1));
        QMetaObject::invokeMethod(list, "positionViewAtBeginning");
        typeInto(QStringLiteral("ScreenLogs"), QStringLiteral("search"), QStringLiteral("line 11"));
        QCOMPARE(logs->rowCount(), 11); // "line 11" and "line 110" to "line 119"
        QCOMPARE(held.incubatingObjectCount(), elsewhere);

        QTRY_COMPARE(list->property("count").toInt(), logs->rowCount());
        QTRY_COMPARE(drawnRows().size(), logs->rowCount());
        for (const auto& [row, body] : drawnRows()) {
            QVERIFY2(row >= 0 && row < logs->rowCount(), qPrintable(QString::number(row)));
            QCOMPARE(body, logs->data(logs->index(row), ScreenLogsState::BodyRole).toString());
        }
    }

    // The data viewer shows the payload's items; the search marks a list whose content matches
    // without opening it, and the item's header.
    void dataViewerMarksWhatTheSearchFinds()
    {
        DebugPayload payload(QStringLiteral("ScreenHomeState"));
        payload.put(QStringLiteral("terminalId"), Json("5f0c6a57"));
        payload.put(QStringLiteral("context"),
            Json{{"orderOpened", true}, {"order", {{"number", "42"}, {"comment", "extra napkins"}}}});
        DebugTools::openPayload(QVariant::fromValue(payload));
        QVERIFY(waitForRoute(QStringLiteral("ScreenDebugData")));
        QQuickItem* data = inRoute(QStringLiteral("ScreenDebugData"), QStringLiteral("debugData"));
        QVERIFY(data);
        QCOMPARE(data->property("view").toMap().value(QStringLiteral("items")).toList().size(), 2);

        typeInto(QStringLiteral("ScreenDebugData"), QStringLiteral("search"), QStringLiteral("NAPKINS"));
        QTRY_COMPARE(data->property("search").toString(), QStringLiteral("napkins"));
        const QVariantList items = data->property("view").toMap().value(QStringLiteral("items")).toList();
        QCOMPARE(items.at(0).toMap().value(QStringLiteral("headerState")).toString(), QStringLiteral("none"));
        QCOMPARE(
            items.at(1).toMap().value(QStringLiteral("headerState")).toString(), QStringLiteral("values"));
        QVERIFY(data->property("expandedIds").toStringList().isEmpty());
        const QList<QQuickItem*> titles = testsupport::allIn(data, QStringLiteral("listTitle"));
        const auto marked = std::find_if(titles.begin(), titles.end(),
            [](QQuickItem* title) { return title->property("text").toString().startsWith("order"); });
        QVERIFY(marked != titles.end());
        QVERIFY((*marked)->parentItem()->property("color").value<QColor>().alpha() > 0);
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

        tapAt(centreOf(newest(QStringLiteral("debugOverlayIcon"))));
        QVERIFY(waitForRoute(QStringLiteral("ScreenDebugData")));
        QVERIFY(inRoute(QStringLiteral("ScreenDebugData"), QStringLiteral("debugData")));
        // No icon over the developer screens.
        QVERIFY(!newestIn(newest(QStringLiteral("route_ScreenDebugData")), QStringLiteral("debugOverlayIcon"))
                     ->isVisible());
        service<ToolsNavigator>().clearBackStack();
        QTRY_COMPARE(service<ToolsNavigator>().depth(), 1);

        // A long press opens the menu behind the settings PIN, like pairing and status.
        QQuickItem* icon = newest(QStringLiteral("debugOverlayIcon"));
        testsupport::longPressAt(centreOf(icon));
        QTRY_VERIFY(newest(QStringLiteral("route_settings_pin")));
        QVERIFY(!newest(QStringLiteral("route_ScreenDebug")));
        QTRY_VERIFY(inRoute(QStringLiteral("settings_pin"), QStringLiteral("code_input"))->hasActiveFocus());
        testsupport::typeText(settingsPin);
        tapInRoute(QStringLiteral("settings_pin"), QStringLiteral("DialogSettingsPin_button"));
        QVERIFY(waitForRoute(QStringLiteral("ScreenDebug")));
        service<ToolsNavigator>().clearBackStack();
        QTRY_COMPARE(service<ToolsNavigator>().depth(), 1);

        const QPoint start = centreOf(icon);
        QTest::mousePress(rootWindow(), Qt::LeftButton, {}, start);
        QTest::mouseMove(rootWindow(), start + QPoint(-30, 0));
        QTest::mouseRelease(rootWindow(), Qt::LeftButton, {}, start + QPoint(-30, 0));
        QTRY_VERIFY(!newest(QStringLiteral("debugOverlayIcon")));
        debug().setDebugEnabled(false);
    }

    // The stored switches are in force after a restart over the same data: slowed requests and file
    // logging set in the menu. It restarts the services without a view, so it comes last.
    void storedSwitchesSurviveARestart()
    {
        openMenu();
        if (QTest::currentTestFailed())
            return;
        typeInto(QStringLiteral("ScreenDebug"), QStringLiteral("input_url или его часть"),
            QStringLiteral("payload"));
        typeInto(QStringLiteral("ScreenDebug"), QStringLiteral("input_Миллисекунды (1сек = 1000мс)"),
            QStringLiteral("2500"));
        tapInMenu(QStringLiteral("slowRequests"));
        if (!debug().isSavedLogsInFile())
            tapInMenu(QStringLiteral("logsInFile"));
        QVERIFY(LoggerRegistry::isFileOutputRegistered());
        QCOMPARE(CompactLogInterceptor::slowRequestsMs, 2500);

        // A new process starts without them ...
        delete App::engine();
        ServiceRegistry::instance().reset();
        CompactLogInterceptor::slowRequestsUrl.clear();
        CompactLogInterceptor::slowRequestsMs = 0;
        LoggerRegistry::updateLogger(false);
        // ... and its start takes them from the settings store.
        testsupport::awaitTask(App::init(_config));
        QVERIFY(debug().isSlowRequests());
        QCOMPARE(CompactLogInterceptor::slowRequestsUrl, QStringLiteral("payload"));
        QCOMPARE(CompactLogInterceptor::slowRequestsMs, 2500);
        QVERIFY(debug().isSavedLogsInFile());
        QVERIFY(LoggerRegistry::isFileOutputRegistered());
    }
};

GS_GUI_TEST_MAIN(TestDebugViews)
#include "tst_debug_views.moc"
