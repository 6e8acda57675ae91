// The display from start to paid order, as in a restaurant: it starts unpaired and asks for a code,
// staff pair it through the dialog with the code the POS issued, and then the cashier's scenario plays
// step by step while the broker drops the display's connection and deletes its queue. After every step
// the display holds what the POS holds, shows the matching layer, and its log tells how the link healed.

#include "App.h"
#include "AppContext.h"
#include "AsyncTest.h"
#include "Config.h"
#include "HomeLayout.h"
#include "LogProbe.h"
#include "Logger.h"
#include "RouteProbe.h"
#include "ServiceAppContext.h"
#include "ServiceRegistry.h"
#include "ServiceTerminals.h"
#include "SimulatorProcess.h"
#include "TestMain.h"
#include "ViewProbe.h"

#include <QFile>
#include <QJsonArray>
#include <QQmlApplicationEngine>
#include <QtQml/qqmlextensionplugin.h>

#include <chrono>

Q_IMPORT_QML_PLUGIN(GuestScreenPlugin)

using namespace std::chrono_literals;
using testsupport::centreOf;
using testsupport::inRoute;
using testsupport::newest;
using testsupport::shown;
using testsupport::tapAt;
using testsupport::waitForRoute;

namespace {
// Whether the display logged a line containing the text at or after the instant.
bool loggedSince(std::chrono::system_clock::time_point since, const QString& containing)
{
    return !testsupport::loggedLines(containing, since).isEmpty();
}

bool isShown(const QString& objectName)
{
    return newest(objectName) != nullptr;
}
} // namespace

class TestEndToEnd : public QObject {
    Q_OBJECT

    testsupport::SimulatorProcess _sim{{.tls = false, .extraArguments = {}, .broker = true}};
    QJsonArray _steps;
    QString _posTerminalId;

    // The context the display holds is the one the POS holds, read the same way.
    bool displayHoldsPosContext()
    {
        const std::optional<AppContext>& held = service<ServiceAppContext>().context();
        if (!held)
            return false;
        try {
            AppContext pos = AppContext::fromJsonText(_sim.admin("GET", "/admin/pos/context").body);
            // The POS names its terminal in what it sends.
            if (!pos.terminalId)
                pos.terminalId = _posTerminalId;
            return pos == *held;
        } catch (const std::exception&) {
            return false;
        }
    }

private slots:
    void initTestCase()
    {
        QString why;
        if (!testsupport::TestBroker::isRunning(&why))
            QFAIL(qPrintable(why));
        QString error;
        QVERIFY2(_sim.start(&error), qPrintable(error));
        QFile scenario(qEnvironmentVariable("GUEST_SCREEN_SOURCE_DIR") + "/sim/scenarios/demo_healing.json");
        QVERIFY(scenario.open(QIODevice::ReadOnly));
        const QByteArray text = scenario.readAll();
        _steps = QJsonDocument::fromJson(text).object().value("steps").toArray();
        QCOMPARE(_sim.admin("PUT", "/admin/scenario", text).status, 200);

        qputenv("GUEST_SCREEN_WINDOW_SIZE", "1024x768");
        testsupport::awaitTask(App::start(std::make_shared<ConfigProduct>(_sim.deploymentPath()), {}));
        QVERIFY(testsupport::rootWindow());
        QVERIFY(QTest::qWaitForWindowExposed(testsupport::rootWindow()));
    }

    void cleanupTestCase()
    {
        delete App::engine();
        ServiceRegistry::instance().reset();
    }

    // An unpaired display asks for a code by itself; with the code the POS issued and the restaurant
    // confirmed it connects, subscribes and shows the POS's context.
    void staffPairTheDisplayByCode()
    {
        QVERIFY2(waitForRoute("connect", 20000), "the unpaired display did not ask for a code");
        const QJsonObject issued = _sim.admin("POST", "/admin/pairing-codes", QJsonObject{}).object();
        _posTerminalId = issued["payload"]["connection"]["terminal_id"].toString();
        tapAt(centreOf(inRoute("connect", "DialogConnect_field")));
        testsupport::typeText(issued.value("code").toString());
        QTRY_VERIFY(inRoute("connect", "DialogConnect_button")->property("buttonEnabled").toBool());
        tapAt(centreOf(inRoute("connect", "DialogConnect_button")));
        QVERIFY(waitForRoute("alert", 20000));
        tapAt(centreOf(inRoute("alert", "WidgetAlert_button")));
        QVERIFY(waitForRoute("status", 30000));
        // A tap beside the status dialog closes it; the pairing stays.
        tapAt(QPoint(12, 12));
        QTRY_VERIFY_WITH_TIMEOUT(shown("route_status").isEmpty(), 5000);

        QTRY_VERIFY_WITH_TIMEOUT(service<ServiceTerminals>().isOperational(), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(displayHoldsPosContext(), 20000);
    }

    void cashierScenarioReachesTheScreen_data()
    {
        QTest::addColumn<int>("index");
        for (int i = 0; i < _steps.size(); ++i)
            QTest::newRow(qPrintable(_steps.at(i)["say"].toString())) << i;
    }

    // One step of the cashier's scenario, in order (the rows run one after another on one display).
    // A link-breaking step must be followed by the log lines of the recovery; every other step by the
    // POS's context on the screen.
    void cashierScenarioReachesTheScreen()
    {
        QFETCH(int, index);
        const QJsonObject step = _steps.at(index).toObject();
        const auto before = std::chrono::system_clock::now();
        const QJsonObject played = _sim.admin("POST", "/admin/scenario/next").object();
        QCOMPARE(played.value("index").toInt(-1), index);

        const QString action = step.value("action").toString();
        if (action == "close-connections") {
            QTRY_VERIFY_WITH_TIMEOUT(loggedSince(before, "Отключено от AMQP сервера."), 20000);
            QTRY_VERIFY_WITH_TIMEOUT(loggedSince(before, "Подключено к AMQP серверу."), 30000);
            QTRY_VERIFY_WITH_TIMEOUT(service<ServiceTerminals>().isOperational(), 30000);
            return;
        }
        if (action == "delete-queue") {
            // The display sees its consumer end; the next step shows that it caught up.
            QTRY_VERIFY_WITH_TIMEOUT(loggedSince(before, "Rabbit consumer завершен"), 20000);
            return;
        }
        QVERIFY(action.isEmpty());
        // A context sent while the queue was gone arrives with the resubscription, later ones through the
        // consumer the recovery sets up again.
        QTRY_VERIFY_WITH_TIMEOUT(displayHoldsPosContext(), 30000);

        // The layers the guest sees follow the order's state: idle carousel, payment card, promotions.
        const ServiceAppContext& contexts = service<ServiceAppContext>();
        const HomeLayout layout = HomeLayout::decide(
            contexts.context(), contexts.getGreetingPromoImages(), contexts.getPromotions().size());
        QTRY_COMPARE(isShown("ScreenHome_idle"), layout.showIdle);
        QTRY_COMPARE(isShown("ScreenHome_payment"), layout.showPayment);
        QTRY_COMPARE(isShown("ScreenHome_promotions"), !layout.showIdle && layout.showPromotions);
    }
};

GS_GUI_TEST_MAIN(TestEndToEnd)
#include "tst_end_to_end.moc"
