// The broker client against the real private broker: connecting, consuming in order, and each kind of
// failure reported as such: unreachable broker, wrong password, missing queue, deleted queue, connection
// closed by the broker, and a connection that silently stops carrying anything (heartbeat failure).

#include "AmqpClient.h"
#include "AsyncTest.h"
#include "BrokerAdmin.h"
#include "TcpCutProxy.h"
#include "TestBroker.h"
#include "TestMain.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUuid>

#include <array>
#include <optional>

using namespace testsupport;

namespace {
AmqpSettings displaySettings(int port = TestBroker::port())
{
    AmqpSettings settings;
    settings.host = QStringLiteral("127.0.0.1");
    settings.port = port;
    settings.user = QString::fromLatin1(TestBroker::displayUser);
    settings.password = TestBroker::displayPassword();
    settings.connectionName = QStringLiteral("test_guest-screen-app");
    settings.connectionTries = 2;
    settings.waitBetweenTries = std::chrono::milliseconds(100);
    return settings;
}

QString freshQueue()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral("-guest-screen-app");
}

AmqpException::Kind failureKind(QCoro::Task<> task)
{
    try {
        awaitTask(std::move(task));
    } catch (const AmqpException& error) {
        return error.kind();
    }
    throw std::runtime_error("the operation did not fail");
}

// Opens a channel, declares (passive) and consumes the queue.
QCoro::Task<> startConsuming(AmqpClient& client, QString queue)
{
    co_await client.openChannel();
    co_await client.declareQueuePassive(queue);
    co_await client.consume(queue, queue);
}
} // namespace

class TestAmqpClient : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QString why;
        if (!TestBroker::isRunning(&why))
            QFAIL(qPrintable(why));
        QVERIFY(_admin.connect());
    }

    void consumesInOrderWithoutBlockingTheLoop()
    {
        const QString queue = freshQueue();
        QVERIFY(_admin.declareQueue(queue));
        AmqpClient client(displaySettings());
        QSignalSpy messages(&client, &AmqpClient::messageReceived);
        LoopStats stats;
        awaitTask(startConsuming(client, queue), std::chrono::seconds(20), &stats);
        QVERIFY2(stats.turns >= stats.elapsedMs / 40, "the GUI thread was blocked while connecting");
        QCOMPARE(_admin.consumerCount(queue), 1);

        for (int i = 0; i < 50; ++i)
            QVERIFY(_admin.publish(queue, QByteArray::number(i)));
        QTRY_COMPARE_WITH_TIMEOUT(messages.size(), 50, 10000);
        for (int i = 0; i < 50; ++i) {
            const auto message = messages.at(i).at(0).value<AmqpMessage>();
            QCOMPARE(message.body, QByteArray::number(i));
            QCOMPARE(message.consumerTag, queue);
            QCOMPARE(message.contentType, QStringLiteral("application/json"));
        }

        awaitTask(client.close());
        QTRY_COMPARE_WITH_TIMEOUT(_admin.consumerCount(queue), 0, 5000);
        // Closed clients connect again on request.
        awaitTask(startConsuming(client, queue));
        QCOMPARE(_admin.consumerCount(queue), 1);
        QVERIFY(_admin.deleteQueue(queue));
    }

    // Many times what the client takes in one turn, all waiting in the queue before the consumer starts:
    // the deliveries that come with the consume's answer and those read ahead of a turn's end arrive too,
    // whole and in order.
    void queuedBurstArrivesWhole()
    {
        constexpr int count = 1000;
        const QString queue = freshQueue();
        QVERIFY(_admin.declareQueue(queue));
        for (int i = 0; i < count; ++i)
            QVERIFY(_admin.publish(queue, QByteArray::number(i)));
        QTRY_COMPARE_WITH_TIMEOUT(_admin.messageCount(queue), count, 10000);
        AmqpClient client(displaySettings());
        QSignalSpy messages(&client, &AmqpClient::messageReceived);
        awaitTask(startConsuming(client, queue));
        QTRY_COMPARE_WITH_TIMEOUT(messages.size(), count, 10000);
        for (int i = 0; i < count; ++i)
            QCOMPARE(messages.at(i).at(0).value<AmqpMessage>().body, QByteArray::number(i));
        QVERIFY(_admin.deleteQueue(queue));
    }

    // A body over the client's limit, in one frame or in many, is dropped unread and announced by its size;
    // the messages around it arrive whole and in order.
    void bodyOverTheLimitIsDroppedUnread()
    {
        const QString queue = freshQueue();
        QVERIFY(_admin.declareQueue(queue));
        AmqpSettings settings = displaySettings();
        settings.maxBodyBytes = 200 * 1024;
        AmqpClient client(settings);
        QSignalSpy messages(&client, &AmqpClient::messageReceived);
        awaitTask(startConsuming(client, queue));
        const QList<qsizetype> sizes{10, 200 * 1024, 200 * 1024 + 1, 10, 1024 * 1024, 10};
        for (qsizetype size : sizes)
            QVERIFY(_admin.publish(queue, QByteArray(size, 'x')));
        QTRY_COMPARE_WITH_TIMEOUT(messages.size(), sizes.size(), 10000);
        for (qsizetype i = 0; i < sizes.size(); ++i) {
            const auto message = messages.at(i).at(0).value<AmqpMessage>();
            const bool isOver = sizes.at(i) > settings.maxBodyBytes;
            QCOMPARE(message.body.size(), isOver ? 0 : sizes.at(i));
            QCOMPARE(message.droppedBodyBytes, isOver ? sizes.at(i) : 0);
            QCOMPARE(message.consumerTag, queue);
        }
        QVERIFY(_admin.deleteQueue(queue));
    }

    void connectionFailures_data()
    {
        QTest::addColumn<bool>("wrongPassword");
        QTest::newRow("nobody listens") << false;
        QTest::newRow("wrong password") << true;
    }

    void connectionFailures()
    {
        QFETCH(bool, wrongPassword);
        int port = TestBroker::port();
        if (!wrongPassword) {
            QTcpServer closed;
            QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
            port = closed.serverPort();
        }
        AmqpSettings settings = displaySettings(port);
        if (wrongPassword)
            settings.password += QStringLiteral("x");
        AmqpClient client(settings);
        QSignalSpy errors(&client, &AmqpClient::errorOccurred);
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(failureKind([](AmqpClient& c) -> QCoro::Task<> { co_await c.openChannel(); }(client)),
            AmqpException::Kind::ConnectionFailed);
        // Both tries were made, with the wait between them.
        QVERIFY(clock.elapsed() >= 100);
        // Reported through the operation only: the caller decides what to do.
        QCOMPARE(errors.size(), 0);
    }

    // A broker host that never answers a connection request (here a listener whose backlog is full, so the
    // requests are dropped): closing the client cuts the connect short instead of waiting through its tries
    // and their time-outs (five of ten seconds), and so does destroying it.
    void closeCutsShortAConnectToAHostThatNeverAnswers_data()
    {
        QTest::addColumn<bool>("destroy");
        QTest::newRow("close") << false;
        QTest::newRow("destroy") << true;
    }

    void closeCutsShortAConnectToAHostThatNeverAnswers()
    {
        QFETCH(bool, destroy);
        QTcpServer silent;
        silent.setListenBacklogSize(0);
        QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
        silent.pauseAccepting();
        std::array<QTcpSocket, 3> backlog;
        for (QTcpSocket& filler : backlog)
            filler.connectToHost(QHostAddress::LocalHost, silent.serverPort());
        QTRY_VERIFY(backlog[0].state() == QAbstractSocket::ConnectedState);

        AmqpSettings settings = displaySettings(silent.serverPort());
        settings.connectionTries = 5;
        settings.waitBetweenTries = std::chrono::milliseconds(1500);
        auto client = std::make_unique<AmqpClient>(settings);
        std::optional<AmqpException::Kind> failure;
        auto opening = [](AmqpClient& c, std::optional<AmqpException::Kind>& kind) -> QCoro::Task<> {
            try {
                co_await c.openChannel();
            } catch (const AmqpException& error) {
                kind = error.kind();
            }
        }(*client, failure);
        QTest::qWait(500);
        QVERIFY2(!failure, "the host was meant to leave the connect unanswered");

        if (destroy) {
            QElapsedTimer clock;
            clock.start();
            client.reset();
            QVERIFY2(clock.elapsed() < 3000, qPrintable(QString::number(clock.elapsed())));
        } else {
            awaitTask(client->close(), std::chrono::seconds(3));
        }
        QTRY_COMPARE_WITH_TIMEOUT(failure, std::optional(AmqpException::Kind::ConnectionFailed), 3000);
    }

    void missingQueueIsAChannelError()
    {
        AmqpClient client(displaySettings());
        QSignalSpy errors(&client, &AmqpClient::errorOccurred);
        QCOMPARE(failureKind(startConsuming(client, freshQueue())), AmqpException::Kind::Channel);
        QCOMPARE(errors.size(), 1);
        QCOMPARE(errors.at(0).at(0).value<AmqpException>().kind(), AmqpException::Kind::Channel);
        // The connection survives a channel error: a channel opens again.
        const QString queue = freshQueue();
        QVERIFY(_admin.declareQueue(queue));
        awaitTask(startConsuming(client, queue));
        QCOMPARE(_admin.consumerCount(queue), 1);
        QVERIFY(_admin.deleteQueue(queue));
    }

    void deletedQueueEndsTheConsumer()
    {
        const QString queue = freshQueue();
        QVERIFY(_admin.declareQueue(queue));
        AmqpClient client(displaySettings());
        QSignalSpy ended(&client, &AmqpClient::consumerEnded);
        awaitTask(startConsuming(client, queue));
        QVERIFY(_admin.deleteQueue(queue));
        QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, 5000);
        QCOMPARE(ended.at(0).at(0).toString(), queue);
    }

    void connectionClosedByTheBroker()
    {
        const QString queue = freshQueue();
        QVERIFY(_admin.declareQueue(queue));
        AmqpClient client(displaySettings());
        QSignalSpy errors(&client, &AmqpClient::errorOccurred);
        QSignalSpy ended(&client, &AmqpClient::consumerEnded);
        awaitTask(startConsuming(client, queue));
        bool ok = false;
        TestBroker::ctl({QStringLiteral("close_all_user_connections"),
                            QString::fromLatin1(TestBroker::displayUser), QStringLiteral("test")},
            &ok);
        QVERIFY(ok);
        QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(errors.size(), 1, 5000);
        QCOMPARE(errors.at(0).at(0).value<AmqpException>().kind(), AmqpException::Kind::Connection);
        QVERIFY(_admin.deleteQueue(queue));
    }

    void silentlyDeadConnectionIsAHeartbeatFailure()
    {
        const QString queue = freshQueue();
        QVERIFY(_admin.declareQueue(queue));
        TcpCutProxy proxy(quint16(TestBroker::port()));
        AmqpClient client(displaySettings(proxy.port()));
        QSignalSpy errors(&client, &AmqpClient::errorOccurred);
        QSignalSpy ended(&client, &AmqpClient::consumerEnded);
        awaitTask(startConsuming(client, queue));
        proxy.cut();
        QElapsedTimer clock;
        clock.start();
        // Heartbeat 5 s: noticed within three periods.
        QTRY_COMPARE_WITH_TIMEOUT(errors.size(), 1, 15000);
        qInfo() << "heartbeat failure noticed after" << clock.elapsed() << "ms";
        QCOMPARE(errors.at(0).at(0).value<AmqpException>().kind(), AmqpException::Kind::Heartbeat);
        QCOMPARE(ended.size(), 1);
        QVERIFY(_admin.deleteQueue(queue));
    }

private:
    BrokerAdmin _admin;
};

GS_TEST_MAIN(TestAmqpClient)
#include "tst_amqp_client.moc"
