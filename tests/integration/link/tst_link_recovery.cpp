// ServiceRabbit against the real private broker and the simulator: it listens with the account of the
// connect answer, receives what the simulated POS publishes, and heals the link by itself when the broker
// is restarted, closes the display's connection, loses the queue, or when traffic silently stops (a proxy
// that cuts without closing, noticed through the heartbeat). After each recovery it receives again, with
// one client and one consumer on the broker.

#include "AsyncTest.h"
#include "BrokerAdmin.h"
#include "LinkStandIns.h"
#include "LinkTimings.h"
#include "TcpCutProxy.h"
#include "TestBroker.h"
#include "TestMain.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QTcpServer>
#include <QUuid>

using namespace testsupport;

namespace {
ServiceRabbit& rabbit()
{
    return ServiceRegistry::instance().get<ServiceRabbit>();
}

// The terminal session of the simulator, except that it names a queue nobody made: every connect reaches
// the broker, and every consumer set-up fails on the missing queue.
class MissingQueueSession : public TerminalLinkSession {
public:
    explicit MissingQueueSession(std::shared_ptr<SimTerminalSession> session) : _session(std::move(session)) {}

    QString terminalId() const override
    {
        return isQueueMissing ? QStringLiteral("missing-") + _session->terminalId() : _session->terminalId();
    }
    QCoro::Task<> sendConnectForRecovery() override { return _session->sendConnectForRecovery(); }
    QCoro::Task<> sendSubscribeForRecovery() override { return _session->sendSubscribeForRecovery(); }

    bool isQueueMissing = true;

private:
    std::shared_ptr<SimTerminalSession> _session;
};

// A port on loopback where nobody listens.
quint16 closedPort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}
} // namespace

class TestLinkRecovery : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QString why;
        _sim = startedOnTestBroker(&why);
        QVERIFY2(_sim, qPrintable(why));
        QVERIFY(_admin.connect());
    }

    void init()
    {
        ServiceRegistry& registry = ServiceRegistry::instance();
        registry.reset();
        // Shorter waits where the product's would only make the test slow; the rules stay the same.
        LinkTimings timings;
        timings.consumerSetupDelay = std::chrono::milliseconds(200);
        timings.recoverAfterDisconnect = std::chrono::milliseconds(200);
        timings.recoverBackoffStep = std::chrono::milliseconds(250);
        timings.recoverJitter = 0; // the waits below are checked to the step
        registry.registerInstance(std::make_shared<LinkTimings>(timings));
        _terminalId = QUuid::createUuid().toString(QUuid::WithoutBraces);
        _session = std::make_shared<SimTerminalSession>(*_sim, _terminalId);
        _handler = std::make_shared<RecordingMessageHandler>();
        _health = std::make_shared<RecordingHealthMarks>();
        registry.registerInstance<TerminalLinkSession>(_session);
        registry.registerInstance<BusMessageHandler>(_handler);
        registry.registerInstance<BrokerHealthMarks>(_health);
        registry.registerLazySingleton<ServiceRabbit>([] { return std::make_shared<ServiceRabbit>(); });
        _sim->admin("PUT", QStringLiteral("/admin/broker"),
            QJsonObject{{QStringLiteral("port"), QString::number(TestBroker::port())}});
    }

    void cleanup()
    {
        awaitTask(rabbit().onDispose());
        ServiceRegistry::instance().reset();
        _admin.deleteQueue(queue());
    }

    void cleanupTestCase() { _sim.reset(); }

    void receivesWhatThePosPublishes()
    {
        LoopStats stats;
        awaitTask(_session->sendConnectForRecovery(), std::chrono::seconds(30), &stats);
        QVERIFY(rabbit().isConnected());
        QVERIFY2(stats.turns >= stats.elapsedMs / 40, "the GUI thread was blocked while listening started");
        QCOMPARE(_admin.consumerCount(queue()), 1);
        QCOMPARE(_health->connected, 1);
        QVERIFY(_handler->forgets >= 1);

        awaitTask(_session->sendSubscribeForRecovery());
        QTRY_COMPARE_WITH_TIMEOUT(
            _handler->taskMethods(), QStringList{QStringLiteral("gs_update_context")}, 10000);

        // Published contexts arrive in order.
        for (int i = 0; i < 5; ++i) {
            const auto published = _sim->admin("POST", QStringLiteral("/admin/broker/context"),
                QJsonObject{{QStringLiteral("terminal_id"), _terminalId},
                    {QStringLiteral("context"), QJsonObject{{QStringLiteral("step"), i}}}});
            QCOMPARE(published.status, 200);
        }
        QTRY_COMPARE_WITH_TIMEOUT(_handler->bodies.size(), 6, 10000);
        for (int i = 0; i < 5; ++i) {
            const QJsonObject data = QJsonDocument::fromJson(_handler->bodies.at(i + 1))
                                         .object()
                                         .value(QStringLiteral("data"))
                                         .toObject();
            QCOMPARE(
                data.value(QStringLiteral("payload")).toObject().value(QStringLiteral("step")).toInt(), i);
            QCOMPARE(data.value(QStringLiteral("terminal_id")).toString(), _terminalId);
            QVERIFY(!data.value(QStringLiteral("created_at")).toString().isEmpty());
        }

        // A configuration update and a task the display posted to itself arrive as well.
        QCOMPARE(_sim->admin("POST", QStringLiteral("/admin/broker/config"),
                         QJsonObject{{QStringLiteral("terminal_id"), _terminalId},
                             {QStringLiteral("data"),
                                 QJsonObject{{QStringLiteral("settings_pin"), QStringLiteral("2468")}}}})
                     .status,
            200);
        QTRY_COMPARE_WITH_TIMEOUT(_handler->bodies.size(), 7, 10000);
        QCOMPARE(QJsonDocument::fromJson(_handler->bodies.last())
                     .object()
                     .value(QStringLiteral("method"))
                     .toString(),
            QStringLiteral("update_config"));
    }

    void secondStartJoinsTheRunningOne()
    {
        // The queue comes with the first connect; both starts then share that one.
        awaitTask(_session->sendConnectForRecovery());
        awaitTask(rabbit().stopListen());
        RabbitMQConfig config = *rabbit().rabbitMqConfig();
        auto both = [](RabbitMQConfig first) -> QCoro::Task<> {
            RabbitMQConfig second = first;
            second.host = QStringLiteral("10.255.255.1"); // never used: the second start joins the first
            auto a = rabbit().startListen(first);
            auto b = rabbit().startListen(second);
            co_await std::move(a);
            co_await std::move(b);
        };
        awaitTask(both(config), std::chrono::seconds(30));
        QVERIFY(rabbit().isConnected());
        QCOMPARE(rabbit().rabbitMqConfig()->host, config.host);
        QCOMPARE(_admin.consumerCount(queue()), 1);
    }

    void recoveryBacksOffUntilTheConnectWorks()
    {
        // The first three connects fail: retries after 2, 4 and 8 steps, then listening runs again.
        QCOMPARE(_sim->admin("POST", QStringLiteral("/admin/faults"),
                         QJsonObject{{QStringLiteral("path"),
                                         QStringLiteral("/api/v1/terminals/*/components/*/connect")},
                             {QStringLiteral("count"), 3}, {QStringLiteral("mode"), QStringLiteral("fail")},
                             {QStringLiteral("status"), 503}})
                     .status,
            200);
        QElapsedTimer clock;
        clock.start();
        [[maybe_unused]] auto running = rabbit().recoverConnection();
        QTRY_VERIFY_WITH_TIMEOUT(rabbit().isConnected() && !rabbit().isRecovering(), 20000);
        QCOMPARE(_session->connects, 4);
        QCOMPARE(_session->subscribes, 1);
        // 2 + 4 + 8 steps of 250 ms.
        QVERIFY2(clock.elapsed() >= 3400, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(rabbit().recoverAttempt(), 0);
        QCOMPARE(_admin.consumerCount(queue()), 1);
    }

    void stoppedListenerDoesNotRecover()
    {
        awaitTask(_session->sendConnectForRecovery());
        awaitTask(rabbit().stopListen());
        QVERIFY(!rabbit().isConnected());
        QCOMPARE(_sim->admin("DELETE", QStringLiteral("/admin/broker/queues/") + _terminalId).status, 200);
        QTest::qWait(1500);
        QCOMPARE(_session->connects, 1);
        QCOMPARE(_admin.consumerCount(queue()), -1);
    }

    // A loss reported while a recovery runs is not dropped: the queue deleted while the recovery waits
    // for its subscription (its new consumer already up) brings one more recovery once it ends.
    void lossDuringRecoveryIsRecoveredAfterIt()
    {
        awaitTask(_session->sendConnectForRecovery(), std::chrono::seconds(30));
        QCOMPARE(_sim->admin("POST", QStringLiteral("/admin/faults"),
                         QJsonObject{{QStringLiteral("path"),
                                         QStringLiteral("/api/v1/terminals/*/components/*/tasks")},
                             {QStringLiteral("count"), 1}, {QStringLiteral("mode"), QStringLiteral("delay")},
                             {QStringLiteral("delay_ms"), 2000}})
                     .status,
            200);
        [[maybe_unused]] auto running = rabbit().recoverConnection();
        QTRY_VERIFY_WITH_TIMEOUT(rabbit().isConnected() && _session->subscribes == 1, 20000);
        QVERIFY(rabbit().isRecovering());
        QCOMPARE(_sim->admin("DELETE", QStringLiteral("/admin/broker/queues/") + _terminalId).status, 200);
        QTRY_VERIFY(!rabbit().isConnected());

        QTRY_VERIFY_WITH_TIMEOUT(
            _session->connects == 3 && rabbit().isConnected() && !rabbit().isRecovering(), 20000);
        QCOMPARE(_session->subscribes, 2);
        QCOMPARE(_admin.consumerCount(queue()), 1);
    }

    // A lasting fault: the broker refuses connections, or the display's queue is missing (each connect
    // succeeds, each consumer set-up fails). One recovery series runs: the connects the simulator sees
    // are spaced by the back-off, 2, 4, 8, 16... steps each moved by at most a fifth, and not by the
    // failures each connect brings; once the fault is gone the link comes back and the series starts over.
    void backOffHoldsThroughALastingFault_data()
    {
        QTest::addColumn<bool>("isQueueMissing");
        QTest::newRow("broker port closed") << false;
        QTest::newRow("queue missing") << true;
    }

    void backOffHoldsThroughALastingFault()
    {
        QFETCH(bool, isQueueMissing);
        LinkTimings timings;
        timings.amqpConnectTryWait = std::chrono::milliseconds(50);
        timings.consumerSetupDelay = std::chrono::milliseconds(100);
        timings.recoverAfterDisconnect = std::chrono::milliseconds(200);
        timings.recoverBackoffStep = std::chrono::milliseconds(100);
        ServiceRegistry::instance().registerInstance(std::make_shared<LinkTimings>(timings));
        auto session = std::make_shared<MissingQueueSession>(_session);
        session->isQueueMissing = isQueueMissing;
        ServiceRegistry::instance().registerInstance<TerminalLinkSession>(session);
        if (!isQueueMissing)
            _sim->admin("PUT", QStringLiteral("/admin/broker"),
                QJsonObject{{QStringLiteral("port"), QString::number(closedPort())}});

        [[maybe_unused]] auto running = rabbit().recoverConnection();
        QTest::qWait(9000);
        const QList<qint64> connects = connectTimes();
        // 0, then 2, 4, 8, 16 and 32 steps later: the sixth retry comes after the window.
        QVERIFY2(connects.size() >= 4 && connects.size() <= 6, qPrintable(QString::number(connects.size())));
        for (qsizetype i = 1; i < connects.size(); ++i) {
            const qint64 wait = ServiceRabbit::recoverRetrySteps(int(i - 1)) * 100;
            QVERIFY2(connects.at(i) - connects.at(i - 1) >= wait * 8 / 10,
                qPrintable(QStringLiteral("retry %1 after %2 ms, back-off %3 ms")
                        .arg(i)
                        .arg(connects.at(i) - connects.at(i - 1))
                        .arg(wait)));
        }
        QCOMPARE(rabbit().recoverAttempt(), int(connects.size()));
        QVERIFY(!rabbit().isConnected());

        session->isQueueMissing = false;
        _sim->admin("PUT", QStringLiteral("/admin/broker"),
            QJsonObject{{QStringLiteral("port"), QString::number(TestBroker::port())}});
        QTRY_VERIFY_WITH_TIMEOUT(rabbit().isConnected() && !rabbit().isRecovering(), 20000);
        QCOMPARE(rabbit().recoverAttempt(), 0);
        QCOMPARE(_admin.consumerCount(queue()), 1);
        QCOMPARE(TestBroker::displayConnections(), 1);
    }

    // The connection fails while the consumer set-up waits for its delay: that set-up does nothing when
    // its time comes (no second broker connect, nothing marked connected); the recovery brings the one
    // consumer.
    void setUpOfAFailedConnectDoesNothing()
    {
        LinkTimings timings;
        timings.consumerSetupDelay = std::chrono::milliseconds(1000);
        // Longer than the set-up delay: the stale set-up's time comes before the recovery's.
        timings.recoverAfterDisconnect = std::chrono::milliseconds(1500);
        timings.recoverBackoffStep = std::chrono::milliseconds(250);
        timings.recoverJitter = 0;
        ServiceRegistry::instance().registerInstance(std::make_shared<LinkTimings>(timings));
        TcpCutProxy proxy(quint16(TestBroker::port()));
        _sim->admin("PUT", QStringLiteral("/admin/broker"),
            QJsonObject{{QStringLiteral("port"), QString::number(proxy.port())}});

        [[maybe_unused]] auto starting = _session->sendConnectForRecovery();
        QTRY_VERIFY_WITH_TIMEOUT(rabbit().amqpService() && rabbit().amqpService()->channel(), 10000);
        proxy.drop();
        QTRY_VERIFY_WITH_TIMEOUT(_session->connects == 2 && rabbit().isConnected(), 20000);
        QTest::qWait(1500);
        QCOMPARE(_health->connected, 1);
        QCOMPARE(_session->connects, 2);
        QVERIFY(rabbit().isConnected());
        QCOMPARE(_admin.consumerCount(queue()), 1);
        QCOMPARE(proxy.connections(), 2);
    }

    void recoversFromBrokerFaults_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("queue deleted") << QStringLiteral("queue");
        QTest::newRow("connection closed by the broker") << QStringLiteral("close");
        QTest::newRow("traffic silently cut") << QStringLiteral("cut");
        QTest::newRow("broker restarted") << QStringLiteral("restart");
    }

    void recoversFromBrokerFaults()
    {
        QFETCH(QString, fault);
        TcpCutProxy proxy(quint16(TestBroker::port()));
        if (fault == QLatin1String("cut"))
            _sim->admin("PUT", QStringLiteral("/admin/broker"),
                QJsonObject{{QStringLiteral("port"), QString::number(proxy.port())}});
        awaitTask(_session->sendConnectForRecovery(), std::chrono::seconds(30));
        awaitTask(_session->sendSubscribeForRecovery());
        QTRY_COMPARE_WITH_TIMEOUT(_handler->bodies.size(), 1, 10000);

        QElapsedTimer clock;
        clock.start();
        if (fault == QLatin1String("queue"))
            QCOMPARE(
                _sim->admin("DELETE", QStringLiteral("/admin/broker/queues/") + _terminalId).status, 200);
        else if (fault == QLatin1String("close"))
            QCOMPARE(_sim->admin("POST", QStringLiteral("/admin/broker/close-connections"), QByteArray(),
                             std::chrono::seconds(90))
                         .status,
                200);
        else if (fault == QLatin1String("cut"))
            proxy.cut();
        QProcess restart;
        if (fault == QLatin1String("restart")) {
            TestBroker::startRestart(restart);
            QTRY_VERIFY_WITH_TIMEOUT(restart.state() == QProcess::NotRunning, 180000);
            QCOMPARE(restart.exitCode(), 0);
        }

        // Noticed (for the cut: through the heartbeat, within 3 x 5 s), then healed by itself.
        QTRY_VERIFY_WITH_TIMEOUT(_session->connects >= 2, 20000);
        const qint64 noticedMs = clock.elapsed();
        QTRY_VERIFY_WITH_TIMEOUT(rabbit().isConnected() && _session->subscribes >= 2, 90000);
        qInfo() << fault << "noticed after" << noticedMs << "ms, listening again after" << clock.elapsed()
                << "ms";
        if (fault == QLatin1String("restart"))
            QVERIFY(_admin.connect());

        // One consumer. After a silent cut the broker drops the dead connection's consumer only when its own
        // heartbeat check fails; until then it may hand messages to it, which are lost (automatic
        // acknowledgement), the context of the recovery's subscription among them.
        QTRY_COMPARE_WITH_TIMEOUT(_admin.consumerCount(queue()), 1, 30000);
        if (fault != QLatin1String("cut"))
            QTRY_COMPARE_WITH_TIMEOUT(_handler->bodies.size(), 2, 10000);
        // Receives again, once, through one client.
        const qsizetype before = _handler->bodies.size();
        _sim->admin("POST", QStringLiteral("/admin/broker/context"),
            QJsonObject{{QStringLiteral("terminal_id"), _terminalId}});
        QTRY_COMPARE_WITH_TIMEOUT(_handler->bodies.size(), before + 1, 10000);
        if (fault != QLatin1String("cut"))
            QCOMPARE(TestBroker::displayConnections(), 1);
        QTest::qWait(500);
        QCOMPARE(_handler->bodies.size(), before + 1);
    }

private:
    // When the simulator received this display's connect requests, in ms since the first.
    QList<qint64> connectTimes()
    {
        QList<qint64> times;
        const QJsonArray requests = _sim->requests(
            QStringLiteral("/api/v1/terminals/%1/components/*/connect").arg(_terminalId), "PUT");
        for (const QJsonValue& request : requests)
            times.append(QDateTime::fromString(request.toObject().value(QStringLiteral("received_at")).toString(),
                Qt::ISODateWithMs)
                             .toMSecsSinceEpoch());
        for (qsizetype i = times.size() - 1; i >= 0; --i)
            times[i] -= times.first();
        return times;
    }

    QString queue() const { return _terminalId + QStringLiteral("-guest-screen-app"); }

    std::unique_ptr<SimulatorProcess> _sim;
    BrokerAdmin _admin;
    QString _terminalId;
    std::shared_ptr<SimTerminalSession> _session;
    std::shared_ptr<RecordingMessageHandler> _handler;
    std::shared_ptr<RecordingHealthMarks> _health;
};

GS_TEST_MAIN(TestLinkRecovery)
#include "tst_link_recovery.moc"
