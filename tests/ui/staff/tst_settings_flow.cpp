// The settings flow from the home screen through the offscreen UI, against the cloud simulator and the
// private test broker: a double tap shows the service icons, the settings icon asks for the PIN (the
// terminal's, else the deployment's; none when it is empty) and opens the status dialog when paired or
// the pairing dialog when not. Unlinking from the status dialog stops the link, empties the screen and
// keeps the display unpaired across a restart.

#include "App.h"
#include "AsyncTest.h"
#include "BrokerAdmin.h"
#include "Config.h"
#include "ServiceAppContext.h"
#include "ServiceAuth.h"
#include "ServicePayloads.h"
#include "ServiceRabbit.h"
#include "ServiceRegistry.h"
#include "ServiceTerminals.h"
#include "SimulatedDisplay.h"
#include "TestMain.h"
#include "ToolsNavigator.h"

#include <QQmlApplicationEngine>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(GuestScreenPlugin)

using namespace std::chrono_literals;
using testsupport::centreOf;
using testsupport::inRoute;
using testsupport::isTopRouteCancelable;
using testsupport::newest;
using testsupport::shown;
using testsupport::tapAt;
using testsupport::textOf;
using testsupport::waitForRoute;
using testsupport::waitUntilClosed;

namespace {
const QPoint besideTheDialogs(12, 12);
const QPoint onTheGuestColumn(300, 400);

// The names of the routes the navigator opens, in order, while it lives.
class OpenedRoutes {
public:
    OpenedRoutes()
    {
        ToolsNavigator& navigator = service<ToolsNavigator>();
        _depth = navigator.depth();
        _connection = QObject::connect(&navigator, &ToolsNavigator::depthChanged, [this, &navigator] {
            if (navigator.depth() > _depth)
                names << navigator.data(navigator.index(navigator.depth() - 1), ToolsNavigator::NameRole)
                             .toString();
            _depth = navigator.depth();
        });
    }
    ~OpenedRoutes() { QObject::disconnect(_connection); }

    QStringList names;

private:
    int _depth = 0;
    QMetaObject::Connection _connection;
};

QString queueOf(const QString& displayId)
{
    return displayId + "-" + ServiceRabbit::componentKey;
}

int orderLines()
{
    QQuickItem* list = newest("WidgetOrder_list");
    return list ? list->property("count").toInt() : -1;
}
} // namespace

class TestSettingsFlow : public QObject {
    Q_OBJECT

    testsupport::SimulatorProcess _sim{{.tls = false, .extraArguments = {}, .broker = true}};
    std::shared_ptr<ConfigProduct> _config;
    testsupport::BrokerAdmin _broker;

    // A double tap on the home screen, then a tap on the settings icon it shows.
    void tapSettingsIcon()
    {
        QVERIFY(testsupport::homeState());
        QVERIFY(!testsupport::homeState()->showServiceButtons());
        testsupport::doubleTapAt(onTheGuestColumn);
        QTRY_VERIFY(newest("WidgetOrder_settings"));
        QVERIFY(newest("WidgetOrder_debug"));
        tapAt(centreOf(newest("WidgetOrder_settings")));
    }

    // In the open PIN dialog: a wrong PIN shows the error and keeps its digits; then the right one.
    void enterPinAfterAWrongOne(const QString& pin)
    {
        QVERIFY(waitForRoute("settings_pin"));
        QTRY_VERIFY(inRoute("settings_pin", "code_input")->hasActiveFocus());
        const QString wrong(4, QLatin1Char(pin.startsWith(QLatin1Char('1')) ? '2' : '1'));
        testsupport::typeText(wrong);
        tapAt(centreOf(inRoute("settings_pin", "DialogSettingsPin_button")));
        QObject* state = testsupport::dialogState("settings_pin");
        QTRY_COMPARE(
            textOf(inRoute("settings_pin", "DialogSettingsPin_error")), QStringLiteral("Неверный код"));
        QCOMPARE(state->property("code").toString(), wrong);
        QTest::qWait(300);
        QVERIFY(shown("route_status").isEmpty() && shown("route_connect").isEmpty());

        tapAt(centreOf(inRoute("settings_pin", "DialogSettingsPin_codeArea")));
        QTRY_VERIFY(inRoute("settings_pin", "code_input")->hasActiveFocus());
        for (int i = 0; i < wrong.size(); ++i)
            QTest::keyClick(testsupport::rootWindow(), Qt::Key_Backspace);
        testsupport::typeText(pin);
        QCOMPARE(state->property("code").toString(), pin);
        tapAt(centreOf(inRoute("settings_pin", "DialogSettingsPin_button")));
        QVERIFY(waitUntilClosed("settings_pin"));
    }

    // Confirms the unlink from the open status dialog; the pairing dialog follows.
    void unlinkFromStatusDialog()
    {
        tapAt(centreOf(inRoute("status", "WidgetAlert_button")));
        QVERIFY(waitForRoute("alert"));
        tapAt(centreOf(inRoute("alert", "WidgetAlert_button")));
        QVERIFY(waitForRoute("connect"));
    }

private slots:
    void initTestCase()
    {
        // Long enough to reach the icons on a busy machine; their hiding is the home screen test's.
        ScreenHomeState::serviceButtonsDuration = 3s;
        const QString failure = testsupport::startDisplayWithSimulator(_sim, _config);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QVERIFY(_broker.connect());
    }

    // The views go while the application (and its fonts) still exists.
    void cleanupTestCase() { delete App::engine(); }

    // Every test starts unpaired, with a fresh simulator, the home screen alone and its icons hidden.
    void init()
    {
        QVERIFY(testsupport::resetToUnpaired(_sim));
        QTRY_VERIFY_WITH_TIMEOUT(!testsupport::homeState()->showServiceButtons(), 5000);
    }

    void settingsIconOpensTheStaffDialogBehindThePin_data()
    {
        QTest::addColumn<QJsonObject>("terminalConfig"); // of the connect answers
        QTest::addColumn<bool>("paired");
        QTest::addColumn<QString>("pin"); // "DEFAULT": the deployment's; empty: no PIN dialog
        const auto config = [](const QJsonObject& data) { return QJsonObject{{"data", data}}; };
        QTest::newRow("paired, the terminal's PIN")
            << config({{"session_timeout_minutes", 240}, {"settings_pin", "2468"}}) << true << "2468";
        QTest::newRow("paired, the terminal sends no PIN")
            << config({{"session_timeout_minutes", 240}}) << true << "DEFAULT";
        QTest::newRow("paired, an empty PIN skips the PIN dialog")
            << config({{"session_timeout_minutes", 240}, {"settings_pin", ""}}) << true << "";
        QTest::newRow("unpaired, the deployment's PIN") << QJsonObject() << false << "DEFAULT";
    }
    void settingsIconOpensTheStaffDialogBehindThePin()
    {
        QFETCH(QJsonObject, terminalConfig);
        QFETCH(bool, paired);
        QFETCH(QString, pin);
        pin.replace("DEFAULT", _sim.credentials().defaultPin);
        if (paired) {
            QCOMPARE(_sim.admin("PUT", "/admin/terminal-config", terminalConfig).status, 200);
            QVERIFY(!testsupport::pairThroughDialog(_sim).isEmpty());
            service<ToolsNavigator>().clearBackStack();
            QVERIFY(waitUntilClosed("status"));
        }
        QCOMPARE(service<ServiceTerminals>().getSettingsPin(), pin);

        OpenedRoutes opened;
        tapSettingsIcon();
        if (!pin.isEmpty())
            enterPinAfterAWrongOne(pin);
        if (QTest::currentTestFailed())
            return;
        const QString next = paired ? "status" : "connect";
        QVERIFY(waitForRoute(next));
        QStringList expected;
        if (!pin.isEmpty())
            expected << "settings_pin";
        expected << next;
        QCOMPARE(opened.names, expected);
        // Reached from the settings, the pairing dialog may be left without pairing.
        QVERIFY(isTopRouteCancelable());
        QCOMPARE(service<ServicePayloads>().data().has_value(), paired);
    }

    // The debug icon asks for the same PIN before the debug menu opens. The menu's reset asks first (a
    // tap beside the question changes nothing), then unlinks like the status dialog: pairing, token,
    // session and context forgotten, the listener stopped, the order gone from the screen, and the
    // pairing dialog that cannot be left.
    void debugMenuIsBehindThePinAndItsResetUnlinks()
    {
        QVERIFY(!testsupport::pairThroughDialog(_sim).isEmpty());
        service<ToolsNavigator>().clearBackStack();
        QVERIFY(waitUntilClosed("status"));
        auto& terminals = service<ServiceTerminals>();
        QTRY_VERIFY_WITH_TIMEOUT(terminals.isOperational(), 10000);
        QTRY_VERIFY(orderLines() > 0);
        const QString queue = queueOf(terminals.terminalId());
        QTRY_COMPARE(_broker.consumerCount(queue), 1);

        testsupport::doubleTapAt(onTheGuestColumn);
        QTRY_VERIFY(newest("WidgetOrder_debug"));
        tapAt(centreOf(newest("WidgetOrder_debug")));
        enterPinAfterAWrongOne(terminals.getSettingsPin());
        if (QTest::currentTestFailed())
            return;
        QTRY_COMPARE(service<ToolsNavigator>().topComponent(), QStringLiteral("ScreenDebug"));

        QQuickItem* reset = inRoute("ScreenDebug", "reset");
        QVERIFY(testsupport::scrollIntoView(reset));
        tapAt(centreOf(reset));
        QVERIFY(waitForRoute("alert"));
        tapAt(besideTheDialogs);
        QVERIFY(waitUntilClosed("alert"));
        QVERIFY(service<ServicePayloads>().data());
        QCOMPARE(service<ToolsNavigator>().topComponent(), QStringLiteral("ScreenDebug"));

        tapAt(centreOf(reset));
        QVERIFY(waitForRoute("alert"));
        tapAt(centreOf(inRoute("alert", "WidgetAlert_button")));
        QVERIFY(waitForRoute("connect"));
        QVERIFY(!isTopRouteCancelable());
        QCOMPARE(service<ToolsNavigator>().depth(), 2);
        QVERIFY(!service<ServicePayloads>().data());
        QVERIFY(!service<ServiceAuth>().isContainsToken());
        QVERIFY(!terminals.connectData());
        QVERIFY(!service<ServiceAppContext>().context());
        QTRY_COMPARE(_broker.consumerCount(queue), 0);
        QTRY_COMPARE(orderLines(), 0);
    }

    // Unlinking stops the broker listener and empties the screen behind the pairing dialog, which
    // cannot be left; pairing again listens afresh. The unpaired state survives a restart over the same
    // data. This test restarts the services without a view, so it comes last.
    void unlinkStopsTheLinkUntilPairedAgain()
    {
        QVERIFY(!testsupport::pairThroughDialog(_sim).isEmpty());
        service<ToolsNavigator>().clearBackStack();
        QVERIFY(waitUntilClosed("status"));
        auto& terminals = service<ServiceTerminals>();
        auto& rabbit = service<ServiceRabbit>();
        const QString queue = queueOf(terminals.terminalId());
        QTRY_VERIFY_WITH_TIMEOUT(terminals.isOperational(), 10000);
        QTRY_COMPARE(_broker.consumerCount(queue), 1);
        QTRY_VERIFY(orderLines() > 0);

        tapSettingsIcon();
        if (QTest::currentTestFailed())
            return;
        enterPinAfterAWrongOne(terminals.getSettingsPin());
        QVERIFY(waitForRoute("status"));
        unlinkFromStatusDialog();
        if (QTest::currentTestFailed())
            return;

        QVERIFY(!isTopRouteCancelable());
        QCOMPARE(service<ToolsNavigator>().depth(), 2);
        tapAt(besideTheDialogs);
        QTest::qWait(300);
        QVERIFY(newest("route_connect"));
        QVERIFY(!service<ServicePayloads>().data());
        QVERIFY(!terminals.connectData());
        QVERIFY(!service<ServiceAppContext>().context());
        // Nothing listens on the display's queue any more, and the old order is gone from the screen.
        QTRY_VERIFY(!rabbit.isConnected());
        QTRY_COMPARE(_broker.consumerCount(queue), 0);
        QTRY_COMPARE(orderLines(), 0);
        QCOMPARE(textOf(newest("WidgetOrder_title")), QStringLiteral("ЗАКАЗ"));

        const int generation = rabbit.listenGeneration();
        QVERIFY(!testsupport::pairThroughOpenDialog(_sim).isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(terminals.isOperational(), 10000);
        QVERIFY(rabbit.listenGeneration() > generation);
        QTRY_COMPARE(_broker.consumerCount(queue), 1);
        QTRY_VERIFY(orderLines() > 0);

        // Unlinked again from the status dialog that follows the pairing, then a new start.
        unlinkFromStatusDialog();
        if (QTest::currentTestFailed())
            return;
        QTRY_COMPARE(_broker.consumerCount(queue), 0);
        const QString displayId = terminals.terminalId();
        testsupport::restartServicesWithoutView(_config);
        QVERIFY(!service<ServicePayloads>().data());
        QVERIFY(!service<ServiceTerminals>().connectData());
        QCOMPARE(service<ServiceTerminals>().terminalId(), displayId);
    }
};

GS_GUI_TEST_MAIN(TestSettingsFlow)
#include "tst_settings_flow.moc"
