// Log shipping against the simulator's Loki push endpoint: the body a Loki server takes, the labels of
// the moment, the bounded buffer during an outage, the 24-hour cut, the "too far behind" rule, refusals
// that drop their batch, time order and the length cap of lines.

#include "AsyncTest.h"
#include "Config.h"
#include "Log.h"
#include "LogSenderOutput.h"
#include "Logger.h"
#include "ServiceAppContext.h"
#include "ServiceLogSender.h"
#include "ServiceRegistry.h"
#include "SimulatorProcess.h"
#include "TerminalLinkSession.h"
#include "TestMain.h"
#include "ToolsEventBus.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>

using namespace std::chrono_literals;
using Clock = std::chrono::system_clock;

namespace {
class FixedTerminalSession : public TerminalLinkSession {
public:
    QString terminalId() const override { return QStringLiteral("5f0c6a57-3d4e-4b7a-9a51-2f3c1d0e9b11"); }
    QCoro::Task<> sendConnectForRecovery() override { co_return; }
    QCoro::Task<> sendSubscribeForRecovery() override { co_return; }
};

qint64 nanoseconds(Clock::time_point time)
{
    return std::chrono::duration_cast<std::chrono::microseconds>(time.time_since_epoch()).count() * 1000;
}

LogEvent eventAt(Clock::time_point time, const QString& message)
{
    return LogEvent{LogLevel::Info, message, std::nullopt, time};
}

QStringList messagesOf(const QList<LogEvent>& events)
{
    QStringList messages;
    for (const LogEvent& event : events)
        messages.append(event.message);
    return messages;
}
} // namespace

class TestLogShipping : public QObject {
    Q_OBJECT

private:
    testsupport::SimulatorProcess _sim;
    std::shared_ptr<ServiceLogSender> _sender;

    LokiSettings lokiSettings(std::chrono::milliseconds interval = 5min) const
    {
        const DeploymentSettings deployment = DeploymentSettings::load(_sim.deploymentPath());
        return {deployment.lokiPushUrl, deployment.lokiUser, deployment.lokiPassword, interval};
    }

    // A sender fed by the real logger, as the application registers it.
    void useSender(std::shared_ptr<ServiceLogSender> sender)
    {
        _sender = std::move(sender);
        ServiceRegistry::instance().registerInstance<ServiceLogSender>(_sender);
        LoggerRegistry::registerLogger(false, {std::make_shared<LogSenderOutput>(_sender)});
    }

    QJsonArray pushes() { return _sim.admin("GET", QStringLiteral("/admin/loki/pushes")).array(); }

    QJsonObject lastStream()
    {
        const QJsonArray all = pushes();
        if (all.isEmpty())
            return {};
        return all.last().toObject().value(QStringLiteral("streams")).toArray().first().toObject();
    }

    static QStringList pushedMessages(const QJsonObject& stream)
    {
        QStringList messages;
        for (const QJsonValue& value : stream.value(QStringLiteral("values")).toArray())
            messages.append(value.toArray().at(1).toString());
        return messages;
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(_sim.start(&error), qPrintable(error));
    }

    void init()
    {
        QCOMPARE(_sim.admin("POST", QStringLiteral("/admin/reset")).status, 200);
        ServiceRegistry& registry = ServiceRegistry::instance();
        registry.registerLazySingleton<ToolsEventBus>([] { return std::make_shared<ToolsEventBus>(); });
        registry.registerLazySingleton<ServiceAppContext>(
            [] { return std::make_shared<ServiceAppContext>(); });
        registry.registerInstance<TerminalLinkSession>(std::make_shared<FixedTerminalSession>());
        useSender(std::make_shared<ServiceLogSender>(lokiSettings(), currentLogStreamLabels));
    }

    void cleanup()
    {
        LoggerRegistry::registerLogger(false);
        _sender.reset();
        ServiceRegistry::instance().reset();
    }

    // Lines reach the server as Loki takes them: tenant, labels of the moment, nanosecond times as
    // decimal text, values oldest first, the message with its caller but without time, label or error.
    void pushCarriesLinesAndLabels_data()
    {
        QTest::addColumn<QByteArray>("context");
        QTest::addColumn<QJsonObject>("labels");
        const QString guest = FixedTerminalSession().terminalId();
        QTest::newRow("order with number")
            << QByteArray(R"({"terminalId": "pos-7", "order": {"id": "ord-1", "number": "42"}})")
            << QJsonObject{{"guest_id", guest}, {"context_terminalID", "pos-7"}, {"context_orderNum", "42"},
                   {"context_orderId", "ord-1"}};
        QTest::newRow("order without number")
            << QByteArray(R"({"terminalId": "pos-7", "order": {"id": "ord-2"}})")
            << QJsonObject{
                   {"guest_id", guest}, {"context_terminalID", "pos-7"}, {"context_orderId", "ord-2"}};
        QTest::newRow("no context") << QByteArray() << QJsonObject{{"guest_id", guest}};
    }

    void pushCarriesLinesAndLabels()
    {
        QFETCH(QByteArray, context);
        QFETCH(QJsonObject, labels);
        if (!context.isEmpty())
            service<ServiceAppContext>().setContext(AppContext::fromJsonText(context));
        const Clock::time_point before = Clock::now();
        logI(QStringLiteral("первая строка"));
        logE(QStringLiteral("вторая строка"), QStringLiteral("отказ сервера"));
        TaggedLogger::info(QStringLiteral("Request"), QStringLiteral("=> [GET http://example.test/x]"));
        const QList<LogEvent> logged = _sender->bufferedEvents();
        QCOMPARE(logged.size(), 3);

        testsupport::awaitTask(_sender->sendLogs());

        const QJsonArray all = pushes();
        QCOMPARE(all.size(), 1);
        QCOMPARE(all.first()["tenant"].toString(), QStringLiteral("guest-screen"));
        const QJsonObject stream = lastStream();
        QCOMPARE(stream.value(QStringLiteral("stream")).toObject(), labels);
        const QJsonArray values = stream.value(QStringLiteral("values")).toArray();
        QCOMPARE(values.size(), 3);
        QCOMPARE(pushedMessages(stream),
            QStringList({QStringLiteral("[TestLogShipping.pushCarriesLinesAndLabels] первая строка"),
                QStringLiteral("[TestLogShipping.pushCarriesLinesAndLabels] вторая строка"),
                QStringLiteral("Request => [GET http://example.test/x]")}));
        for (int i = 0; i < values.size(); ++i) {
            const QString time = values.at(i).toArray().at(0).toString();
            QCOMPARE(time, QString::number(nanoseconds(logged.at(i).time)));
            QVERIFY(time.toLongLong() >= nanoseconds(before));
        }
        // Accepted events leave the buffer; the next push comes a full interval later.
        QVERIFY(_sender->bufferedEvents().isEmpty());
        QVERIFY(_sender->isTimerActive());
    }

    // The credentials travel only in the Authorization header: no line of the display names them.
    void credentialsNeverLogged()
    {
        QCOMPARE(_sim.admin("POST", QStringLiteral("/admin/faults"),
                         QJsonObject{{"path", "/loki/api/v1/push/mobile"}, {"mode", "fail"}, {"status", 401},
                             {"body", "Unauthorized"}})
                     .status,
            200);
        logI(QStringLiteral("строка"));
        testsupport::awaitTask(_sender->sendLogs());
        testsupport::awaitTask(_sender->sendLogs());
        const QString password = lokiSettings().password;
        const QByteArray basic = (lokiSettings().user + QLatin1Char(':') + password).toUtf8().toBase64();
        for (const OutputEvent& event : LoggerRegistry::consoleOutput()->getCash()) {
            QVERIFY2(!event.text().contains(password), qPrintable(event.text()));
            QVERIFY2(!event.text().contains(QString::fromLatin1(basic)), qPrintable(event.text()));
        }
        QCOMPARE(pushes().size(), 1);
    }

    // While the server cannot take pushes, only the newest 1001 events are kept, and they all go out
    // once it can.
    void outageKeepsNewestEvents_data()
    {
        QTest::addColumn<bool>("serverDown");
        QTest::newRow("answers 503") << false;
        QTest::newRow("not listening") << true;
    }

    void outageKeepsNewestEvents()
    {
        QFETCH(bool, serverDown);
        LokiSettings settings = lokiSettings();
        if (serverDown)
            settings.pushUrl = QStringLiteral("http://127.0.0.1:1/loki/api/v1/push/mobile");
        else
            _sim.admin("POST", QStringLiteral("/admin/faults"),
                QJsonObject{{"path", "/loki/api/v1/push/mobile"}, {"mode", "fail"}, {"status", 503},
                    {"body", "Service Unavailable"}});
        useSender(std::make_shared<ServiceLogSender>(settings, currentLogStreamLabels));
        for (int i = 1; i <= 1500; ++i)
            logI(QStringLiteral("событие %1").arg(i));
        QCOMPARE(_sender->bufferedEvents().size(), 1001);

        testsupport::awaitTask(_sender->sendLogs());

        const QStringList kept = messagesOf(_sender->bufferedEvents());
        QCOMPARE(kept.size(), 1001);
        // The failure's own line is the newest event; the oldest kept events are 501 and later.
        QVERIFY(kept.last().contains(QStringLiteral("Ошибка при отправке логов в loki [")));
        QVERIFY(kept.first().endsWith(QStringLiteral("событие 501")));
        QVERIFY(kept.at(kept.size() - 2).endsWith(QStringLiteral("событие 1500")));
        QVERIFY(_sender->isTimerActive());

        if (!serverDown) { // the fault answered once: everything kept goes out with the next push
            testsupport::awaitTask(_sender->sendLogs());
            QCOMPARE(pushedMessages(lastStream()), kept);
        }
    }

    // A 204 removes exactly the sent events: what is logged while the push is under way stays.
    void eventsLoggedDuringPushStay()
    {
        _sim.admin("POST", QStringLiteral("/admin/faults"),
            QJsonObject{{"path", "/loki/api/v1/push/mobile"}, {"mode", "delay"}, {"delay_ms", 400}});
        logI(QStringLiteral("до отправки"));
        QTimer::singleShot(100, [] { logI(QStringLiteral("во время отправки")); });
        testsupport::awaitTask(_sender->sendLogs());
        QCOMPARE(pushedMessages(lastStream()).size(), 1);
        const QStringList kept = messagesOf(_sender->bufferedEvents());
        QCOMPARE(kept.size(), 1);
        QVERIFY(kept.first().endsWith(QStringLiteral("во время отправки")));
    }

    // A "too far behind" answer drops exactly the events older than the instant the server names.
    void tooFarBehindDropsOlderEvents()
    {
        const QDateTime oldestWhole
            = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch() - 3600, Qt::UTC);
        const Clock::time_point limit{std::chrono::seconds(oldestWhole.toSecsSinceEpoch())};
        QCOMPARE(_sim.admin("PUT", QStringLiteral("/admin/loki/oldest-acceptable"),
                         QJsonObject{{"timestamp", oldestWhole.toString(Qt::ISODate)}})
                     .status,
            200);
        _sender->addLog(eventAt(limit - 2h, QStringLiteral("old 1")));
        _sender->addLog(eventAt(limit - 1us, QStringLiteral("old 2")));
        _sender->addLog(eventAt(limit, QStringLiteral("at the limit")));
        _sender->addLog(eventAt(limit + 10min, QStringLiteral("recent")));

        testsupport::awaitTask(_sender->sendLogs());

        const QStringList kept = messagesOf(_sender->bufferedEvents());
        QVERIFY(!kept.contains(QStringLiteral("old 1")));
        QVERIFY(!kept.contains(QStringLiteral("old 2")));
        QCOMPARE(kept.mid(0, 2), QStringList({QStringLiteral("at the limit"), QStringLiteral("recent")}));
        QVERIFY(kept.at(2).contains(
            QStringLiteral("Ошибка при отправке логов в loki [Ошибка отправки логов код(400)")));
        QVERIFY(kept.at(3).endsWith(QStringLiteral("Удаляем старые логи из-за ошибки таймстемпов")));
        QVERIFY2(kept.at(4).endsWith(
                     QStringLiteral("Удалено 2 логов старше %1").arg(oldestWhole.toString(Qt::ISODate))),
            qPrintable(kept.at(4)));

        // Everything left is accepted by the next push.
        testsupport::awaitTask(_sender->sendLogs());
        QCOMPARE(pushedMessages(lastStream()), kept);
        QVERIFY(_sender->bufferedEvents().isEmpty());
    }

    // A refusal that would come again (too large, out of order, bad credentials) drops its batch with one
    // line, and the next push goes on; one that may pass later (time-out, too many requests, a server
    // failure) keeps the batch for the next push.
    void refusedBatches_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("isDropped");
        QTest::newRow("413") << 413 << QStringLiteral("request entity too large") << true;
        QTest::newRow("400 out of order") << 400 << QStringLiteral("entry out of order") << true;
        QTest::newRow("400 entry too long") << 400 << QStringLiteral("max entry size exceeded") << true;
        QTest::newRow("401") << 401 << QStringLiteral("Unauthorized") << true;
        QTest::newRow("408") << 408 << QStringLiteral("request timeout") << false;
        QTest::newRow("429") << 429 << QStringLiteral("too many requests") << false;
        QTest::newRow("503") << 503 << QStringLiteral("Service Unavailable") << false;
    }

    void refusedBatches()
    {
        QFETCH(int, status);
        QFETCH(QString, answer);
        QFETCH(bool, isDropped);
        QCOMPARE(_sim.admin("POST", QStringLiteral("/admin/faults"),
                         QJsonObject{{"path", "/loki/api/v1/push/mobile"}, {"mode", "fail"}, {"count", 1},
                             {"status", status}, {"body", answer}})
                     .status,
            200);
        logI(QStringLiteral("первое"));
        logI(QStringLiteral("второе"));
        testsupport::awaitTask(_sender->sendLogs());

        const QStringList kept = messagesOf(_sender->bufferedEvents());
        const QString refusal = QStringLiteral("Ошибка отправки логов код(%1) [%2]").arg(status).arg(answer);
        if (isDropped) {
            QCOMPARE(kept.size(), 1);
            QVERIFY2(kept.first().contains(QStringLiteral("Пакет логов отклонён сервером и удалён событий[2] [")
                         + refusal),
                qPrintable(kept.first()));
        } else {
            QCOMPARE(kept.size(), 3);
            QVERIFY(kept.at(1).endsWith(QStringLiteral("второе")));
            QVERIFY(kept.at(2).contains(refusal));
        }
        QVERIFY(_sender->isTimerActive());

        logI(QStringLiteral("третье"));
        testsupport::awaitTask(_sender->sendLogs());
        const QStringList sent = pushedMessages(lastStream());
        QCOMPARE(sent.size(), kept.size() + 1);
        QVERIFY(sent.last().endsWith(QStringLiteral("третье")));
        QVERIFY(_sender->bufferedEvents().isEmpty());
    }

    // Lines go out oldest first whatever order they were logged in (a clock set back meanwhile), and a
    // line too long for the server is cut with its length noted: neither blocks the push.
    void clockSetBackAndLongLinesStillShip()
    {
        const Clock::time_point now = Clock::now();
        const QString longLine(ServiceLogSender::maxShippedLineChars * 3, QLatin1Char('x'));
        _sender->addLog(eventAt(now, QStringLiteral("после перевода часов назад")));
        _sender->addLog(eventAt(now - 1h, QStringLiteral("до перевода")));
        _sender->addLog(eventAt(now - 30min, longLine));
        testsupport::awaitTask(_sender->sendLogs());

        const QStringList sent = pushedMessages(lastStream());
        QCOMPARE(sent.size(), 3);
        QCOMPARE(sent.at(0), QStringLiteral("до перевода"));
        QCOMPARE(sent.at(1),
            longLine.first(ServiceLogSender::maxShippedLineChars)
                + QStringLiteral("… [%1 chars]").arg(longLine.size()));
        QCOMPARE(sent.at(2), QStringLiteral("после перевода часов назад"));
        QVERIFY(_sender->bufferedEvents().isEmpty());
    }

    // Events older than a day are dropped before a push and never sent.
    void dayOldEventsNeverSent()
    {
        _sender->addLog(eventAt(Clock::now() - 24h - 1s, QStringLiteral("вчерашнее")));
        _sender->addLog(eventAt(Clock::now() - 23h, QStringLiteral("сегодняшнее")));
        testsupport::awaitTask(_sender->sendLogs());
        // The cut is logged before the snapshot is taken, so its line goes out with the push.
        const QStringList sent = pushedMessages(lastStream());
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent.first(), QStringLiteral("сегодняшнее"));
        QVERIFY2(sent.last().endsWith(QStringLiteral("Удалено старых логов: 1")), qPrintable(sent.last()));
    }

    // init starts the one-shot timer; each push, failed or not, starts the next interval.
    void timerDrivesPushes()
    {
        useSender(std::make_shared<ServiceLogSender>(lokiSettings(150ms), currentLogStreamLabels));
        logI(QStringLiteral("по таймеру"));
        QVERIFY(!_sender->isTimerActive());
        _sender->init();
        QTRY_COMPARE_WITH_TIMEOUT(pushes().size(), 2, 5000);
        QVERIFY(pushedMessages(pushes().first().toObject()["streams"][0].toObject())
                    .first()
                    .endsWith(QStringLiteral("по таймеру")));
        // An empty buffer is pushed all the same.
        QVERIFY(pushes().at(1).toObject()["streams"][0]["values"].toArray().isEmpty());
    }
};

GS_TEST_MAIN(TestLogShipping)
#include "tst_log_shipping.moc"
