// The rules of the broker service that need no broker: connection settings from the connect answer, the
// recovery back-off, the random connection name, and the reconnect series of the broker client (against a
// port where nobody listens), with shortened waits.

#include "AmqpLog.h"
#include "AmqpService.h"
#include "AsyncTest.h"
#include "LinkTimings.h"
#include "ServiceRabbit.h"
#include "ServiceRegistry.h"
#include "TestMain.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTcpServer>

using namespace testsupport;

namespace {
// Collects the lines of the "AMQP" logging category, with the time each arrived.
struct AmqpLines {
    struct Line {
        QString text;
        qint64 atMs;
    };
    // The members are static because the handler is a captureless lambda passed as a plain
    // function pointer, which has no object to reach. Two AmqpLines alive at once would therefore
    // share and clear the same list.
    static inline QList<Line> lines;
    static inline QElapsedTimer clock;
    static inline QtMessageHandler previous = nullptr;

    AmqpLines()
    {
        lines.clear();
        // The clock starts before the handler is installed, so the first captured line already
        // gets a valid time.
        clock.start();
        previous = qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext& context, const QString& text) {
                // The category pointer may be null, so it is tested before the comparison. Lines
                // of other categories go on to the handler that was installed before.
                if (context.category && QLatin1String(context.category) == QLatin1String("AMQP"))
                    lines.append({text, clock.elapsed()});
                else if (previous)
                    previous(type, context, text);
            });
    }
    // Puts the earlier handler back. The captured lines stay in the static list until the next
    // AmqpLines clears them.
    ~AmqpLines() { qInstallMessageHandler(previous); }

    // Returns the lines beginning with the given text in order of arrival, so an index into the
    // result is the number of the occurrence.
    static QList<Line> matching(const QString& start)
    {
        QList<Line> found;
        for (const Line& line : lines)
            if (line.text.startsWith(start))
                found.append(line);
        return found;
    }
};

RabbitMQConfig configWithPort(const QString& port)
{
    RabbitMQConfig config;
    config.host = QStringLiteral("127.0.0.1");
    config.port = port;
    config.vhost = QStringLiteral("/");
    config.user = QStringLiteral("display");
    config.password = QStringLiteral("secret-password");
    return config;
}
} // namespace

class TestRabbitRules : public QObject {
    Q_OBJECT

private slots:
    // Drops what the previous test registered, so the shortened waits of the reconnect test cannot
    // reach another one.
    void init() { ServiceRegistry::instance().reset(); }

    // Qt Test calls this slot first and then runs portOfTheConnectAnswer once for each row.
    void portOfTheConnectAnswer_data()
    {
        QTest::addColumn<QString>("port");
        QTest::addColumn<int>("expected");
        QTest::newRow("number") << QStringLiteral("5673") << 5673;
        QTest::newRow("empty") << QString() << 5672;
        QTest::newRow("not a number") << QStringLiteral("abc") << 5672;
        // The whole text has to be a number: "5673x" gives the default 5672, not its leading
        // digits 5673.
        QTest::newRow("number with text") << QStringLiteral("5673x") << 5672;
    }

    void portOfTheConnectAnswer()
    {
        QFETCH(QString, port);
        QFETCH(int, expected);
        const AmqpSettings settings = ServiceRabbit::connectionSettings(configWithPort(port));
        QCOMPARE(settings.port, expected);
        QCOMPARE(settings.user, QStringLiteral("display"));
        QCOMPARE(settings.password, QStringLiteral("secret-password"));
        QCOMPARE(settings.heartbeat, std::chrono::seconds(5));
        QCOMPARE(settings.connectionTries, 5);
        QCOMPARE(settings.waitBetweenTries, std::chrono::milliseconds(1500));
    }

    // The argument counts from zero: n = 0 gives 2 and n = 4 gives 32. Doubling once more at n = 5
    // would give 64, which is capped at 60.
    void recoverBackOff()
    {
        // Retries 1 to 10: 2, 4, 8, 16, 32, then 60 s for every later one.
        const QList<int> expected{2, 4, 8, 16, 32, 60, 60, 60, 60, 60};
        for (int n = 0; n < expected.size(); ++n)
            QCOMPARE(ServiceRabbit::recoverRetrySteps(n), expected.at(n));
        // A count far beyond the width of an integer must still give the cap, so the doubling may
        // not overflow on the way.
        QCOMPARE(ServiceRabbit::recoverRetrySteps(1000), 60);
    }

    void randomConnectionNames()
    {
        static const QRegularExpression shape(QStringLiteral("^[A-Za-z0-9]{8}_guest-screen-app$"));
        const QString first = AmqpService::randomConnectionName(QStringLiteral("guest-screen-app"));
        const QString second = AmqpService::randomConnectionName(QStringLiteral("guest-screen-app"));
        QVERIFY2(shape.match(first).hasMatch(), qPrintable(first));
        // With eight characters out of 62 possible ones, two equal names by chance are practically
        // ruled out.
        QVERIFY(first != second);
    }

    void reconnectSeriesPausesAfterFiveFailedConnects()
    {
        LinkTimings timings;
        timings.amqpReconnectWait = std::chrono::milliseconds(50);
        timings.amqpSeriesPause = std::chrono::milliseconds(1500);
        // The shortened waits are registered before the service is created and connected below.
        ServiceRegistry::instance().registerInstance(std::make_shared<LinkTimings>(timings));
        QTcpServer closed;
        // Port 0 lets the system choose a free port. Closing the server afterwards leaves a port
        // that refuses connections, and the number is read before that because a closed server
        // reports 0.
        QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
        AmqpSettings settings
            = ServiceRabbit::connectionSettings(configWithPort(QString::number(closed.serverPort())));
        closed.close();
        // One try per connect makes each failure count at once, instead of after five tries with
        // waits of 1500 ms.
        settings.connectionTries = 1;

        // Declared before the service and so destroyed after it: lines logged while the service
        // shuts down are still captured here.
        AmqpLines log;
        AmqpService service(settings);
        int errors = 0;
        int disconnects = 0;
        service.onErrorCallback = [&](const AmqpException& error) {
            // A failing QCOMPARE leaves just this lambda. The test is then marked as failed but
            // runs on, and this error is not counted.
            QCOMPARE(error.kind(), AmqpException::Kind::ConnectionFailed);
            ++errors;
        };
        service.onDisconnectedCallback = [&] { ++disconnects; };
        // The result is held and not awaited, so the test goes on to the wait below, whose event
        // loop lets the reconnects proceed.
        [[maybe_unused]] auto running = service.connect();

        const QString requested = QStringLiteral(" [*] AMQP запрошено подключение");
        // The failed connect, four reconnects, the pause, then a fresh series.
        QTRY_VERIFY_WITH_TIMEOUT(AmqpLines::matching(requested).size() >= 7, 15000);
        // Index 0 is the first connect, 1 to 4 are the reconnects, and 5 and 6 open the second
        // series.
        const auto connects = AmqpLines::matching(requested);
        const auto exhausted
            = AmqpLines::matching(QStringLiteral(" [*] Серия попыток AMQP исчерпана; повтор через 1 минуту"));
        QCOMPARE(exhausted.size(), 1);
        QVERIFY(connects.at(4).atMs <= exhausted.at(0).atMs);
        // The pause is set to 1500 ms; the check leaves 100 ms for timer inaccuracy.
        QVERIFY(connects.at(5).atMs - exhausted.at(0).atMs >= 1400);
        QVERIFY(connects.at(4).text.contains(QStringLiteral("reconnectAttempt[4] оставшийсяБюджет[1]")));
        // The attempt number runs on over the pause, from 4 to 5, while the remaining budget goes
        // from 1 back to 5.
        QVERIFY(connects.at(5).text.contains(QStringLiteral("reconnectAttempt[5] оставшийсяБюджет[5]")));
        // Every reconnect closed the client first (four in the first series).
        QVERIFY(disconnects >= 4);
        // Seven connects were requested, but the last may still be pending, so six failures are
        // what can be relied on.
        QVERIFY(errors >= 6);
        // The password never reaches the log.
        for (const auto& line : AmqpLines::lines)
            QVERIFY(!line.text.contains(QStringLiteral("secret-password")));
    }
};

GS_TEST_MAIN(TestRabbitRules)
#include "tst_rabbit_rules.moc"
