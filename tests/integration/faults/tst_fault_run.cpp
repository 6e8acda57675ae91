// One display (the link stack without QML: terminal session, broker service, message handler) against the
// real private broker and the simulator, through the faults a display meets in the field: the broker
// restarted, the connection closed by the broker, the queue deleted, the traffic silently cut, storms of
// HTTP 5xx answers and time-outs on connect and subscribe, storms of 401 answers (every token expired while
// the identity provider fails the first renewals). The POS moves on while
// the link is broken; after each fault the display must show the POS's current context, with one
// connection and one consumer on the broker. Then a broker outage: the waits between recoveries and the
// connect requests per minute.
//
// Each measure is printed as a line starting with "fault-run:" (scripts/fault-run collects them). The
// short run (the default) makes one round of each fault with shortened waits; FAULT_RUN_FULL=1 makes the
// full run with the product's waits: 20 restarts, 20 closed connections, 10 deleted queues, 5 silent cuts,
// 10 HTTP storms, 10 token storms, and an outage of 5 minutes.

#include "BrokerAdmin.h"
#include "LinkDisplay.h"
#include "ServiceRabbit.h"
#include "TcpCutProxy.h"
#include "TestBroker.h"
#include "TestMain.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QTcpServer>

#include <algorithm>

using namespace std::chrono_literals;
using namespace testsupport;

namespace {
bool isFullRun()
{
    return qEnvironmentVariableIntValue("FAULT_RUN_FULL") == 1;
}

// How long a display may take to come back after a fault (a restart and a silent cut take longest).
constexpr auto recoveryDeadline = 180s;

void report(const QString& line)
{
    qInfo().noquote() << QStringLiteral("fault-run: ") + line;
}

quint16 closedPort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

qint64 median(QList<qint64> values)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}
} // namespace

class TestFaultRun : public QObject {
    Q_OBJECT

    std::unique_ptr<SimulatorProcess> _sim;
    std::unique_ptr<QTemporaryDir> _settings;
    std::unique_ptr<TcpCutProxy> _proxy;
    BrokerAdmin _admin;
    QString _queue;
    int _contextNumber = 0;

    ServiceTerminals& terminals() { return service<ServiceTerminals>(); }
    ServiceRabbit& rabbit() { return service<ServiceRabbit>(); }

    QString shownOrder()
    {
        const auto& context = service<ServiceAppContext>().context();
        return context && context->order ? context->order->number.value_or(QString()) : QString();
    }

    // The POS moves on: a new current context, published as the POS does (lost when the link is down).
    QString posMovesOn()
    {
        const QString number = QStringLiteral("n%1").arg(++_contextNumber);
        const QJsonObject context{{"orderOpened", true},
            {"order", QJsonObject{{"id", QStringLiteral("o-") + number}, {"number", number}}}};
        _sim->admin("PUT", QStringLiteral("/admin/pos/context"), context);
        _sim->admin("POST", QStringLiteral("/admin/broker/context"),
            QJsonObject{{"terminal_id", terminals().terminalId()}});
        return number;
    }

    void addFault(const QString& path, const QJsonObject& rule)
    {
        QJsonObject withPath = rule;
        withPath.insert(QStringLiteral("path"), path);
        QCOMPARE(_sim->admin("POST", QStringLiteral("/admin/faults"), withPath).status, 200);
    }

    // Breaks the link the way the fault does; returns once the fault is in place.
    void inject(const QString& fault)
    {
        const QString connect = QStringLiteral("/api/v1/terminals/*/components/*/connect");
        const QString tasks = QStringLiteral("/api/v1/terminals/*/components/*/tasks");
        if (fault == QLatin1String("restart")) {
            QProcess restart;
            TestBroker::startRestart(restart);
            QVERIFY(waitUntil([&] { return restart.state() == QProcess::NotRunning; }, 180s));
            QCOMPARE(restart.exitCode(), 0);
            QVERIFY(_admin.connect());
        } else if (fault == QLatin1String("close")) {
            QCOMPARE(_sim->admin("POST", QStringLiteral("/admin/broker/close-connections"), QByteArray(), 90s)
                         .status,
                200);
        } else if (fault == QLatin1String("queue")) {
            QCOMPARE(_sim->admin("DELETE", QStringLiteral("/admin/broker/queues/") + terminals().terminalId())
                         .status,
                200);
        } else if (fault == QLatin1String("cut")) {
            _proxy->cut();
        } else if (fault == QLatin1String("http")) {
            // The recovery meets three 5xx answers on connect and two subscriptions that time out.
            addFault(connect, {{"mode", "fail"}, {"status", 503}, {"count", 3}});
            addFault(tasks, {{"mode", "delay"}, {"delay_ms", 6000}, {"count", 2}, {"method", "POST"}});
            _proxy->drop();
        } else if (fault == QLatin1String("token")) {
            // Every token stops working, and the first renewals meet an identity provider that answers
            // 503: each call of the recovery is answered 401 until a renewal gets through. (A 401 that
            // persists after a successful renewal means a refused account: the display forgets token and
            // pairing by design, which is no fault to recover from.)
            QCOMPARE(_sim->admin("POST", QStringLiteral("/admin/tokens/expire")).status, 200);
            addFault(QStringLiteral("/realms/master/protocol/openid-connect/token"),
                {{"mode", "fail"}, {"status", 503}, {"count", 2}});
            _proxy->drop();
        }
    }

    struct Round {
        qint64 recoverMs = -1; // -1: not recovered in time
        int consumers = 0;
        int connections = 0;
    };

    Round runRound(const QString& fault)
    {
        Round round;
        QElapsedTimer clock;
        clock.start();
        inject(fault);
        const QString current = posMovesOn();
        if (!waitUntil([&] { return shownOrder() == current && rabbit().isConnected(); }, recoveryDeadline))
            return round;
        round.recoverMs = clock.elapsed();
        // A dead connection's consumer (silent cut) stays on the broker until its own heartbeat check.
        waitUntil([&] { return _admin.consumerCount(_queue) == 1; }, 40s);
        round.consumers = _admin.consumerCount(_queue);
        waitUntil([&] { return TestBroker::displayConnections() == 1; }, 40s);
        round.connections = TestBroker::displayConnections();
        // The faults of the HTTP storms that the recovery did not use up must not reach the next round.
        _sim->admin("DELETE", QStringLiteral("/admin/faults"));
        return round;
    }

private slots:
    void initTestCase()
    {
        QString why;
        _sim = startedOnTestBroker(&why);
        QVERIFY2(_sim, qPrintable(why));
        QVERIFY(_admin.connect());
        // Every connection of the display passes a proxy, which can cut or drop it.
        _proxy = std::make_unique<TcpCutProxy>(quint16(TestBroker::port()));
        _sim->admin("PUT", QStringLiteral("/admin/broker"), QJsonObject{{"port", QString::number(_proxy->port())}});
        QCOMPARE(_sim->admin("PUT", "/admin/pos/subscribe", QJsonObject{{"delay_ms", 0}}).status, 200);

        LinkTimings timings;
        if (!isFullRun()) {
            timings.amqpConnectTryWait = 200ms;
            timings.consumerSetupDelay = 200ms;
            timings.recoverAfterDisconnect = 200ms;
            timings.recoverBackoffStep = 100ms;
        }
        _settings = std::make_unique<QTemporaryDir>();
        registerLinkDisplay(_sim->deploymentPath(), _settings->path(), timings);
        // The display's own clock: the simulator dates its messages by the wall clock.
        ServiceRegistry::instance().registerInstance(std::make_shared<LinkTimings>(timings));
        pairWithSimulatedPos(*_sim);
        _queue = terminals().terminalId() + QStringLiteral("-guest-screen-app");
        awaitTask(terminals().sendConnect(false, false), 60s);
        QVERIFY(awaitTask(terminals().sendSubscribe({}), 60s));
        QVERIFY(waitUntil([&] { return rabbit().isConnected(); }, 30s));
    }

    void cleanupTestCase()
    {
        if (ServiceRegistry::instance().isCreated<ServiceRabbit>())
            awaitTask(rabbit().onDispose());
        terminals().onDispose();
        QTest::qWait(300);
        ServiceRegistry::instance().reset();
        _admin.deleteQueue(_queue);
        _proxy.reset();
        _sim.reset();
    }

    void faults_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("rounds");
        const bool full = isFullRun();
        QTest::newRow("broker restarted") << QStringLiteral("restart") << (full ? 20 : 1);
        QTest::newRow("connection closed by the broker") << QStringLiteral("close") << (full ? 20 : 1);
        QTest::newRow("queue deleted") << QStringLiteral("queue") << (full ? 10 : 1);
        QTest::newRow("silent cut") << QStringLiteral("cut") << (full ? 5 : 1);
        QTest::newRow("HTTP 5xx and time-outs") << QStringLiteral("http") << (full ? 10 : 1);
        QTest::newRow("token 401 storm") << QStringLiteral("token") << (full ? 10 : 1);
    }

    void faults()
    {
        QFETCH(QString, fault);
        QFETCH(int, rounds);
        QList<qint64> times;
        int lost = 0;
        int duplicateConsumers = 0;
        int extraConnections = 0;
        for (int i = 0; i < rounds; ++i) {
            const Round round = runRound(fault);
            if (QTest::currentTestFailed())
                return;
            if (round.recoverMs < 0) {
                ++lost;
                continue;
            }
            times.append(round.recoverMs);
            duplicateConsumers += std::max(0, round.consumers - 1);
            extraConnections += std::max(0, round.connections - 1);
        }
        report(QStringLiteral("fault[%1] rounds[%2] recoverMedianMs[%3] recoverMaxMs[%4] duplicateConsumers[%5] "
                              "extraConnections[%6] finalContextsLost[%7]")
                   .arg(fault)
                   .arg(rounds)
                   .arg(median(times))
                   .arg(times.isEmpty() ? 0 : *std::max_element(times.begin(), times.end()))
                   .arg(duplicateConsumers)
                   .arg(extraConnections)
                   .arg(lost));
        QCOMPARE(lost, 0);
        QCOMPARE(duplicateConsumers, 0);
        QCOMPARE(extraConnections, 0);
    }

    // The broker out of reach for a while (connect answers name a port nobody listens on, the connection
    // drops): the recoveries the simulator sees back off, and the link returns once the broker does.
    void brokerOutage()
    {
        const std::chrono::milliseconds outage = isFullRun() ? std::chrono::milliseconds(5min) : 20s;
        const QString connectPath
            = QStringLiteral("/api/v1/terminals/%1/components/*/connect").arg(terminals().terminalId());
        const qsizetype before = _sim->requests(connectPath, "PUT").size();
        _sim->admin("PUT", QStringLiteral("/admin/broker"), QJsonObject{{"port", QString::number(closedPort())}});
        _proxy->drop();
        QTest::qWait(int(outage.count()));
        _sim->admin("PUT", QStringLiteral("/admin/broker"), QJsonObject{{"port", QString::number(_proxy->port())}});
        const QString current = posMovesOn();
        QVERIFY(waitUntil([&] { return shownOrder() == current && rabbit().isConnected(); }, recoveryDeadline));

        QList<qint64> times;
        const QJsonArray requests = _sim->requests(connectPath, "PUT");
        for (qsizetype i = before; i < requests.size(); ++i)
            times.append(QDateTime::fromString(requests.at(i)[QStringLiteral("received_at")].toString(),
                Qt::ISODateWithMs)
                             .toMSecsSinceEpoch());
        QVERIFY(times.size() >= 2);
        QStringList waits;
        for (qsizetype i = 1; i < times.size(); ++i)
            waits << QString::number(times.at(i) - times.at(i - 1));
        QList<int> perMinute;
        for (const qint64 at : std::as_const(times)) {
            const qsizetype minute = (at - times.first()) / 60000;
            while (perMinute.size() <= minute)
                perMinute.append(0);
            ++perMinute[minute];
        }
        QStringList minutes;
        for (const int count : std::as_const(perMinute))
            minutes << QString::number(count);
        report(QStringLiteral("outage[%1 s] connects[%2] waitsMs[%3] connectsPerMinute[%4]")
                   .arg(outage.count() / 1000)
                   .arg(times.size())
                   .arg(waits.join(QLatin1Char(',')))
                   .arg(minutes.join(QLatin1Char(','))));
        QCOMPARE(_admin.consumerCount(_queue), 1);
    }
};

GS_TEST_MAIN(TestFaultRun)
#include "tst_fault_run.moc"
