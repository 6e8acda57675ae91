// guest-screen paired with the simulated POS: the home screen's bootstrap connects the terminal link
// (a failed connect shows the error alert, which retries by itself), and every context the POS sends
// shows on the screen.

#include "App.h"
#include "AsyncTest.h"
#include "Config.h"
#include "LogProbe.h"
#include "Logger.h"
#include "ScreenHomeState.h"
#include "ServiceRegistry.h"
#include "ServiceTerminals.h"
#include "SimulatorProcess.h"
#include "TestBroker.h"
#include "TestMain.h"
#include "ToolsNavigator.h"
#include "ViewProbe.h"

#include <QFile>
#include <QJsonDocument>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(GuestScreenPlugin)

using testsupport::SimulatorProcess;
using testsupport::TestBroker;

namespace {
using testsupport::newest;
using testsupport::rootWindow;

QString textOf(const QString& objectName)
{
    QQuickItem* item = newest(objectName);
    return item ? item->property("text").toString() : QString();
}

bool logContains(const QString& text)
{
    return !testsupport::loggedLines(text).isEmpty();
}

QJsonObject exampleContext(const QString& name)
{
    QFile file(qEnvironmentVariable("GUEST_SCREEN_SOURCE_DIR") + "/tests/ui/contexts/" + name + ".json");
    return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object() : QJsonObject();
}
} // namespace

class TestHomeLive : public QObject {
    Q_OBJECT

    std::unique_ptr<SimulatorProcess> _sim;

private slots:
    void initTestCase()
    {
        QString why;
        if (!TestBroker::isRunning(&why))
            QFAIL(qPrintable(why));
        _sim = std::make_unique<SimulatorProcess>(SimulatorProcess::Options{false, {}, true});
        QVERIFY2(_sim->start(&why), qPrintable(why));
        // The first connect fails: the bootstrap shows its retry alert.
        QCOMPARE(_sim->admin("POST", "/admin/faults",
                         QJsonObject{{"path", "/api/v1/terminals/*/components/*/connect"}, {"method", "PUT"},
                             {"mode", "fail"}, {"status", 503},
                             {"body", QJsonObject{{"error_code", "unavailable"}, {"detail", "Try later"}}}})
                     .status,
            200);
        const QJsonObject issued = _sim->admin("POST", "/admin/pairing-codes", QJsonObject{}).object();
        const QString payload = QString::fromUtf8(QJsonDocument(issued["payload"].toObject()).toJson());

        qputenv("GUEST_SCREEN_WINDOW_SIZE", "1024x768");
        testsupport::awaitTask(App::start(
            std::make_shared<ConfigProduct>(DeploymentSettings::load(_sim->deploymentPath())), {payload}));
        QVERIFY(rootWindow());
        QVERIFY(QTest::qWaitForWindowExposed(rootWindow()));
    }

    // The views go before the services and the application they read.
    void cleanupTestCase()
    {
        delete App::engine();
        ServiceRegistry::instance().reset();
    }

    void failedConnectShowsTheAlertThatRetriesByItself()
    {
        auto& navigator = service<ToolsNavigator>();
        QTRY_COMPARE_WITH_TIMEOUT(navigator.topComponent(), QStringLiteral("WidgetAlert"), 20000);
        QVERIFY(logContains(QStringLiteral("Failed connect to terminals")));
        QVERIFY(!service<ServiceTerminals>().isOperational());
        // Nobody taps: after 10 seconds the alert runs the bootstrap again, which now gets through.
        QTRY_VERIFY_WITH_TIMEOUT(service<ServiceTerminals>().isOperational(), 30000);
        QCOMPARE(navigator.depth(), 1);
    }

    void posContextShowsOnTheHomeScreen()
    {
        // The simulated POS answers the subscription with its built-in order.
        QTRY_COMPARE_WITH_TIMEOUT(textOf("WidgetOrder_title"), QStringLiteral("ЗАКАЗ 128"), 10000);
        QTRY_COMPARE(newest("WidgetOrder_list")->property("count").toInt(), 5);
    }

    // The POS changes its context and sends it (naming its own terminal, as a display requires).
    void contextsFromTheBrokerShowLive()
    {
        const auto send = [this](const QJsonObject& context) {
            QCOMPARE(_sim->admin("PUT", "/admin/pos/context", context).status, 200);
            QCOMPARE(_sim->admin("POST", "/admin/broker/context", QJsonObject{}).status, 200);
        };
        const QJsonObject lines = exampleContext("order-lines");
        send(lines);
        QTRY_COMPARE_WITH_TIMEOUT(textOf("WidgetOrder_title"), QStringLiteral("ЗАКАЗ 58"), 10000);
        QTRY_COMPARE(newest("WidgetOrder_list")->property("count").toInt(),
            lines["order"]["orderItems"].toArray().size());

        QJsonObject paying = exampleContext("order-lines");
        paying["currentPosScreen"] = "OrderPayScreen";
        send(paying);
        QTRY_VERIFY_WITH_TIMEOUT(newest("ScreenHome_payment"), 10000);
    }

    // Once the link works, a bootstrap run (an alert's retry) stops at once and keeps the loop going.
    void bootstrapStopsWhileTheLinkWorks()
    {
        QQuickItem* scaffold = newest("HomeScreen_ScaffoldKey");
        auto* state = scaffold->parentItem()->findChild<ScreenHomeState*>();
        QVERIFY(state);
        testsupport::awaitTask(state->checkConfig());
        QVERIFY(logContains(
            QStringLiteral("checkConfig: контекст уже обновляется, bootstrap-ошибку пропускаем")));
        QCOMPARE(service<ToolsNavigator>().depth(), 1);
        QVERIFY(service<ServiceTerminals>().isSubscriptionTimerActive());
    }
};

GS_GUI_TEST_MAIN(TestHomeLive)
#include "tst_home_live.moc"
