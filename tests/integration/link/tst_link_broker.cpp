// The terminal link through the real private broker: connect, subscribe and first context, then context
// updates published on the display's queue reach the context holder in order (bad and foreign messages
// in between change nothing and stop nothing); the ping round trip through the broker; and a cut bus
// path, where the validation times out and the link recovers. The test plays the terminals service's
// broker side: it declares the display's queue and publishes what the service would.

#include "BrokerAdmin.h"
#include "Events.h"
#include "LinkDisplay.h"
#include "ServiceConnectionHealth.h"
#include "ServiceRabbit.h"
#include "TestBroker.h"
#include "TestMain.h"

#include <QRegularExpression>
#include <QTimer>

using namespace std::chrono_literals;
using namespace testsupport;

namespace {
QByteArray envelope(const QString& method, const QJsonObject& data)
{
    return QJsonDocument(QJsonObject{{"method", method}, {"data", data}}).toJson(QJsonDocument::Compact);
}
} // namespace

class TestLinkBroker : public QObject {
    Q_OBJECT

    std::unique_ptr<SimulatorProcess> _sim;
    std::unique_ptr<QTemporaryDir> _settings;
    std::shared_ptr<CapturedLog> _log;
    std::shared_ptr<ManualClock> _clock; // the display's; created_at values are set against it
    BrokerAdmin _admin;
    QJsonObject _pos;
    QString _queue;

    ServiceTerminals& terminals() { return service<ServiceTerminals>(); }
    QString summary() { return service<ServiceConnectionHealth>().windowSummary(); }

    QByteArray contextUpdate(
        const QString& orderNumber, const QDateTime& createdAt, const QString& terminalId = {})
    {
        return envelope("create_task",
            QJsonObject{{"id", QUuid::createUuid().toString(QUuid::WithoutBraces)},
                {"terminal_id", terminalId.isEmpty() ? terminals().terminalId() : terminalId},
                {"component_key", "guest-screen-app"}, {"relative_expiration", 60},
                {"method", "gs_update_context"},
                {"payload",
                    QJsonObject{{"terminalId", _pos["terminal_id"]}, {"orderOpened", true},
                        {"order", QJsonObject{{"id", "o-" + orderNumber}, {"number", orderNumber}}}}},
                {"created_at", createdAt.toUTC().toString(Qt::ISODateWithMs)}});
    }

    // Publishes the display's ping tasks that are still in process, as the terminals service would.
    void forwardPingTasks()
    {
        for (const QJsonValue& task : _sim->admin("GET", "/admin/tasks?method=guest_screen_ping").array()) {
            if (task["status"].toInt() == 0)
                _admin.publish(_queue, envelope("create_task", task.toObject()));
        }
    }

    // Connected, subscribed, consuming.
    void connectAndSubscribe()
    {
        _pos = pairWithSimulatedPos(*_sim);
        awaitTask(terminals().sendConnect(false, false));
        QVERIFY(awaitTask(terminals().sendSubscribe({})));
        QVERIFY(terminals().isOperational());
    }

private slots:
    void initTestCase()
    {
        QString why;
        if (!TestBroker::isRunning(&why))
            QFAIL(qPrintable(why));
        QVERIFY(_admin.connect());
        _sim = std::make_unique<SimulatorProcess>(SimulatorProcess::Options{false,
            {"--broker-port", QString::number(TestBroker::port()), "--broker-user",
                QString::fromLatin1(TestBroker::displayUser), "--broker-password",
                TestBroker::displayPassword()}});
        QString error;
        QVERIFY2(_sim->start(&error), qPrintable(error));
    }

    void init()
    {
        QCOMPARE(_sim->admin("POST", "/admin/reset").status, 200);
        QCOMPARE(_sim->admin("PUT", "/admin/pos/subscribe", QJsonObject{{"delay_ms", 0}}).status, 200);
        _log = captureLog();
        _settings = std::make_unique<QTemporaryDir>();
        _clock = registerLinkDisplay(_sim->deploymentPath(), _settings->path(),
            LinkTimings{.amqpConnectTryWait = 100ms,
                .amqpReconnectWait = 100ms,
                .consumerSetupDelay = 50ms,
                .recoverAfterDisconnect = 100ms,
                .recoverBackoffStep = 50ms,
                .taskPollInterval = 100ms,
                .taskPollDeadline = 2s});
        _queue = terminals().terminalId() + "-guest-screen-app";
        QVERIFY(_admin.declareQueue(_queue));
    }

    void cleanup()
    {
        if (ServiceRegistry::instance().isCreated<ServiceRabbit>())
            awaitTask(service<ServiceRabbit>().onDispose());
        terminals().onDispose();
        QTest::qWait(300);
        ServiceRegistry::instance().reset();
        _admin.deleteQueue(_queue);
    }

    void contextsArriveInOrder()
    {
        connectAndSubscribe();
        QStringList applied;
        EventBusSubscription changes
            = service<ToolsEventBus>().subscribe<EventAppContextChanged>([&](const EventAppContextChanged&) {
                  applied << service<ServiceAppContext>().context()->order->number.value_or("");
              });

        const QDateTime start = _clock->now;
        QStringList expected;
        for (int i = 1; i <= 30; ++i) {
            const QString number = QString::number(i);
            QVERIFY(_admin.publish(_queue, contextUpdate(number, start.addMSecs(i * 100))));
            expected << number;
            if (i == 10) { // what must change nothing and stop nothing
                QVERIFY(_admin.publish(_queue, "not JSON"));
                QVERIFY(_admin.publish(_queue, "[1,2]"));
                QVERIFY(_admin.publish(_queue, QByteArray(2 * 1024 * 1024, ' ')));
                QVERIFY(_admin.publish(_queue, contextUpdate("old", start.addSecs(-60))));
                QVERIFY(_admin.publish(_queue, contextUpdate("future", start.addSecs(600))));
                QVERIFY(
                    _admin.publish(_queue, contextUpdate("foreign", start.addSecs(1), "another-display")));
            }
        }
        QTRY_COMPARE_WITH_TIMEOUT(applied.size(), 30, 15000);
        QCOMPARE(applied, expected);
        const QString counts = summary();
        QVERIFY2(counts.contains("rabbitСообщения[36] обновленияКонтекста[30] ошибкиДекодированияRabbit[3]"),
            qPrintable(counts));
        QVERIFY2(counts.contains("игнорыПоПричинам[старое_сообщение:1,createdAt_из_будущего:1,"
                                 "несовпадение_terminal_или_component:1]"),
            qPrintable(counts));
        QCOMPARE(_admin.consumerCount(_queue), 1);
    }

    // Bodies are read on the broker client's thread and handed over a few at a time: a long burst still
    // reaches the rules one message at a time in publishing order, and each unreadable body is logged
    // and counted in its own turn, between the contexts published around it.
    // Bodies are read on the broker client's thread and handed over a few at a time: a long burst still
    // reaches the rules one message at a time in publishing order, and each unreadable body is logged
    // and counted in its own turn, between the contexts published around it.
    void burstKeepsItsOrderAcrossTheClientThread()
    {
        connectAndSubscribe();
        const QDateTime start = _clock->now;
        QStringList expected;
        for (int i = 1; i <= 400; ++i) {
            const QString number = "b" + QString::number(i);
            QVERIFY(_admin.publish(_queue, contextUpdate(number, start.addMSecs(i))));
            expected << number;
            if (i % 40 == 0) {
                QVERIFY(_admin.publish(_queue, "unreadable " + number.toLatin1()));
                expected << "unreadable " + number;
            }
        }
        // What the log tells of them, in its order.
        const auto handled = [this] {
            static const QRegularExpression applied(
                QStringLiteral(R"(Применяем app context .*orderId\[o-(b\d+)\])"));
            static const QRegularExpression failed(
                QStringLiteral(R"(Failed decode payload \[(unreadable b\d+)\])"));
            QStringList seen;
            for (const QString& line : std::as_const(_log->lines)) {
                if (const QRegularExpressionMatch match = applied.match(line); match.hasMatch())
                    seen << match.captured(1);
                else if (const QRegularExpressionMatch match = failed.match(line); match.hasMatch())
                    seen << match.captured(1);
            }
            return seen;
        };
        QTRY_COMPARE_WITH_TIMEOUT(handled().size(), expected.size(), 30000);
        QCOMPARE(handled(), expected);
        QVERIFY2(
            summary().contains("rabbitСообщения[410] обновленияКонтекста[400] ошибкиДекодированияRabbit[10]"),
            qPrintable(summary()));
        QCOMPARE(service<ServiceAppContext>().context()->order->number, QString("b400"));
    }

    void pingRoundTripThroughTheBroker()
    {
        connectAndSubscribe();
        QTimer serviceSide;
        connect(&serviceSide, &QTimer::timeout, this, [this] { forwardPingTasks(); });
        serviceSide.start(100);
        awaitTask(terminals().sendPing());

        const QJsonArray pings = _sim->admin("GET", "/admin/tasks?method=guest_screen_ping").array();
        QCOMPARE(pings.size(), 1);
        QCOMPARE(pings[0]["status"].toInt(), 1);
        QVERIFY(
            _log->contains("PingTaskHandler: задача завершена taskId[" + pings[0]["id"].toString() + "]"));
        QVERIFY(summary().contains("pingУспех[1] pingОшибки[0]"));
        QVERIFY(!_log->contains("Rabbit recoverConnection"));
    }

    void cutBusPathTimesOutAndRecovers()
    {
        connectAndSubscribe();
        const qsizetype connects = _sim->requests("/api/v1/terminals/*/components/*/connect", "PUT").size();
        awaitTask(terminals().sendPing()); // nothing delivers the ping task

        QVERIFY(_log->contains("PingValidationWorker: таймаут, статус всё ещё InProcess taskId["));
        QVERIFY(summary().contains("pingОшибки[1]"));
        QVERIFY(_log->contains("Rabbit recoverConnection: HTTP connect + subscribe"));
        QCOMPARE(_sim->requests("/api/v1/terminals/*/components/*/connect", "PUT").size(), connects + 1);
        QTRY_VERIFY_WITH_TIMEOUT(
            summary().contains("subscribeУспехПоИсточнику[ручной:1,rabbit_reconnect:1]"), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(service<ServiceRabbit>().isConnected(), 10000);
        QCOMPARE(_admin.consumerCount(_queue), 1); // the old consumer is gone, no second one

        // Contexts flow again.
        QVERIFY(_admin.publish(_queue, contextUpdate("after", _clock->now)));
        QTRY_COMPARE_WITH_TIMEOUT(
            service<ServiceAppContext>().context()->order->number.value_or(""), QString("after"), 10000);
    }
};

GS_TEST_MAIN(TestLinkBroker)
#include "tst_link_broker.moc"
