// The simulator's broker side on the private broker node: a message for a queue that does not exist is
// reported as unroutable instead of counted as delivered, and the simulator keeps answering while the
// broker's admin tool closes the display's connections.

#include "BrokerAdmin.h"
#include "SimulatorProcess.h"
#include "TestBroker.h"
#include "TestMain.h"

#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUuid>

using namespace testsupport;

class TestSimBroker : public QObject {
    Q_OBJECT

    std::unique_ptr<SimulatorProcess> _sim;
    BrokerAdmin _admin;

    QJsonObject state() { return _sim->admin("GET", QStringLiteral("/admin/broker/state")).object(); }

private slots:
    void initTestCase()
    {
        QString why;
        _sim = startedOnTestBroker(&why);
        QVERIFY2(_sim, qPrintable(why));
        QVERIFY(_admin.connect());
    }

    void init() { QCOMPARE(_sim->admin("POST", QStringLiteral("/admin/reset")).status, 200); }

    void messageForAMissingQueueIsUnroutable()
    {
        const QString terminalId = QUuid::createUuid().toString(QUuid::WithoutBraces);
        const QJsonObject message{{QStringLiteral("terminal_id"), terminalId}, {QStringLiteral("text"), "x"}};
        QCOMPARE(_sim->admin("POST", QStringLiteral("/admin/broker/publish"), message).object()["published"], 0);
        QCOMPARE(state()["unroutable"].toInt(), 1);
        QCOMPARE(state()["published"].toInt(), 0);

        const QString queue = terminalId + QStringLiteral("-guest-screen-app");
        QVERIFY(_admin.declareQueue(queue));
        QCOMPARE(_sim->admin("POST", QStringLiteral("/admin/broker/publish"), message).object()["published"], 1);
        QCOMPARE(state()["published"].toInt(), 1);
        QCOMPARE(_admin.messageCount(queue), 1);
        QVERIFY(_admin.deleteQueue(queue));
    }

    // The admin tool takes seconds: a call made while it runs is answered first.
    void answersWhileTheAdminToolRuns()
    {
        QNetworkAccessManager network;
        QNetworkRequest closing(_sim->httpUrl(QStringLiteral("/admin/broker/close-connections")));
        std::unique_ptr<QNetworkReply> close(network.post(closing, QByteArray()));
        QTest::qWait(200);
        const HttpResult meanwhile = _sim->admin("GET", QStringLiteral("/admin/broker/state"));
        QCOMPARE(meanwhile.status, 200);
        QVERIFY2(!close->isFinished(), "the admin tool was meant to take longer than the state call");
        QTRY_VERIFY_WITH_TIMEOUT(close->isFinished(), 90000);
        QCOMPARE(close->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    }

    void cleanupTestCase() { _sim.reset(); }
};

GS_TEST_MAIN(TestSimBroker)
#include "tst_sim_broker.moc"
