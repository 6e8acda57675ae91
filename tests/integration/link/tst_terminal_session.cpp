// The terminal session against the simulator: connect with attributes, subscription and its context,
// the ping validation with its completion, and the subscription loop's retries and alert. The broker
// is not part of these tests: a stand-in listens at once, and the test itself hands the ping task to
// the message handler where the broker would deliver it.

#include "AppErrors.h"
#include "BrokerLink.h"
#include "LinkDisplay.h"
#include "RabbitMessageHandler.h"
#include "RequestException.h"
#include "ServiceConnectionHealth.h"
#include "SubscriptionAlert.h"
#include "TestMain.h"

#include <QCoroFuture>
#include <QCoroTimer>
#include <QPromise>

using namespace std::chrono_literals;
using testsupport::awaitTask;

namespace {
// Stands in for the broker service: listening succeeds at once; stops and recoveries are counted.
class BrokerStandIn : public BrokerLink {
public:
    QCoro::Task<> startListen(RabbitMQConfig config) override
    {
        listens.append(config);
        connected = true;
        co_return;
    }
    QCoro::Task<> stopListen() override
    {
        ++stops;
        connected = false;
        co_return;
    }
    bool isConnected() const override { return connected; }
    QCoro::Task<> recoverConnection() override
    {
        ++recoveries;
        co_return;
    }

    QList<RabbitMQConfig> listens;
    int stops = 0;
    int recoveries = 0;
    bool connected = false;
};

// Records the alerts; each stays open until the test closes it.
class RecordingAlert : public SubscriptionAlert {
public:
    bool canShow() const override { return hasContext; }
    QCoro::Task<> showErrorRetry(QString details) override
    {
        shown.append(details);
        if (fails)
            throw std::runtime_error("the alert cannot be shown");
        auto open = std::make_shared<QPromise<void>>();
        open->start();
        close = [open] { open->finish(); };
        QFuture<void> closed = open->future();
        co_await closed;
    }

    bool hasContext = true;
    bool fails = false;
    QStringList shown;
    std::function<void()> close;
};

const QString tasksPattern = QStringLiteral("/api/v1/terminals/*/components/*/tasks");
} // namespace

class TestTerminalSession : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::SimulatorProcess> _sim;
    std::unique_ptr<QTemporaryDir> _settings;
    std::shared_ptr<testsupport::CapturedLog> _log;
    std::shared_ptr<testsupport::ManualClock> _clock;
    std::shared_ptr<BrokerStandIn> _broker;
    std::shared_ptr<RecordingAlert> _alert;
    QJsonObject _pos; // the pairing payload's connection

    ServiceTerminals& terminals() { return service<ServiceTerminals>(); }
    QString summary() { return service<ServiceConnectionHealth>().windowSummary(); }

    void registerServices(LinkTimings timings)
    {
        _settings = std::make_unique<QTemporaryDir>();
        _clock
            = testsupport::registerLinkDisplay(_sim->deploymentPath(), _settings->path(), std::move(timings));
        _broker = std::make_shared<BrokerStandIn>();
        ServiceRegistry::instance().registerInstance<BrokerLink>(_broker);
        _alert = std::make_shared<RecordingAlert>();
        ServiceRegistry::instance().registerInstance<SubscriptionAlert>(_alert);
    }

    void pair() { _pos = testsupport::pairWithSimulatedPos(*_sim); }

    // The ping task the display posted to itself, handed to the message handler as the broker would.
    void deliverPingTasks()
    {
        const QJsonArray tasks = _sim->admin("GET", "/admin/tasks?method=guest_screen_ping").array();
        for (const QJsonValue& task : tasks) {
            if (task["status"].toInt() != 0)
                continue;
            const QJsonObject message{{"method", "create_task"}, {"data", task}};
            service<RabbitMessageHandler>().onMessage(QJsonDocument(message).toJson(QJsonDocument::Compact));
        }
    }

    void setSubscribeMode(const QJsonObject& mode)
    {
        QCOMPARE(_sim->admin("PUT", "/admin/pos/subscribe", mode).status, 200);
    }

    // A connected display whose subscription loop fails at every pass and shows the alert at once; the
    // alert is prepared before the loop starts.
    void startFailingLoopWithTheAlertDue(const std::function<void(RecordingAlert&)>& prepareAlert)
    {
        registerServices(LinkTimings{.subscriptionPeriod = 50ms,
            .subscriptionRetry = 100ms,
            .subscriptionAlertAfter = 0ms,
            .taskPollInterval = 50ms,
            .taskPollDeadline = 300ms});
        prepareAlert(*_alert);
        pair();
        awaitTask(terminals().sendConnect(false, false));
        setSubscribeMode({{"mode", "fail"}, {"delay_ms", 0}});
        terminals().startSubscriptionTimer();
    }

private slots:
    void initTestCase()
    {
        _sim = std::make_unique<testsupport::SimulatorProcess>(
            testsupport::SimulatorProcess::Options{false, {}});
        QString error;
        QVERIFY2(_sim->start(&error), qPrintable(error));
    }

    void init()
    {
        QCOMPARE(_sim->admin("POST", "/admin/reset").status, 200);
        _log = testsupport::captureLog();
        registerServices(LinkTimings{.taskPollInterval = 50ms, .taskPollDeadline = 2s});
    }

    void cleanup()
    {
        // A pass of the loop may still wait for the simulator: let it end before the services go.
        if (ServiceRegistry::instance().isCreated<ServiceTerminals>()) {
            terminals().onDispose();
            QTest::qWait(600);
        }
        ServiceRegistry::instance().reset();
    }

    void connectSendsTheDisplaysAttributesAndListens_data()
    {
        QTest::addColumn<bool>("paired");
        QTest::addColumn<QString>("deviceName"); // stored device name; empty: none
        QTest::newRow("paired") << true << "Киоск у кассы";
        QTest::newRow("not paired, no device name") << false << "";
    }
    void connectSendsTheDisplaysAttributesAndListens()
    {
        QFETCH(bool, paired);
        QFETCH(QString, deviceName);
        if (paired)
            pair();
        if (!deviceName.isEmpty()) {
            service<ToolsStorage>().putString(ServiceDevice::keyDeviceName, deviceName);
            service<ServiceDevice>().init();
        }
        const ConnectResponse answer = awaitTask(terminals().sendConnect(false, false));

        const QJsonArray sent = _sim->requests("/api/v1/terminals/*/components/*/connect", "PUT");
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0]["path"].toString(),
            "/api/v1/terminals/" + terminals().terminalId() + "/components/guest-screen-app/connect");
        QStringList attributes;
        for (const QJsonValue& attribute : sent[0]["json"]["attributes"].toArray())
            attributes << attribute["key"].toString() + "=" + attribute["value"].toString();
        QStringList expected{"Device.os=windows"};
        if (!deviceName.isEmpty())
            expected << "Device.name=" + deviceName;
        expected << "Device.DeviceGuid=" + terminals().terminalId();
        if (paired) {
            const RootPayload& pairing = *service<ServicePayloads>().data();
            const TerminalInfo& info = pairing.payload.terminalInfo;
            // The simulated restaurant has an address; an empty value would be left out.
            expected << "Pos.Restaurant.Address=" + info.restaurant.address
                     << "Pos.Restaurant.CompanyName=" + info.restaurant.companyName
                     << "Pos.Restaurant.Name=" + info.restaurant.name
                     << "Pos.Terminal.Name=" + info.terminal.name
                     << "Pos.Terminal.Group.Id=" + info.terminalGroup.id
                     << "Pos.Terminal.Group.Name=" + info.terminalGroup.name;
        }
        QCOMPARE(attributes, expected);

        QCOMPARE(json::dump(terminals().connectData()->toJson()), json::dump(answer.toJson()));
        QVERIFY(service<ToolsStorage>().getStringNullable(ServiceTerminals::keyStorage));
        QCOMPARE(_broker->listens.size(), 1);
        QCOMPARE(_broker->listens[0].password, _sim->credentials().brokerPassword);
        QVERIFY(!_log->contains(_sim->credentials().brokerPassword));
    }

    void subscriptionAppliesThePosContext()
    {
        pair();
        awaitTask(terminals().sendConnect(false, false));
        const std::optional<TaskResponse> task = awaitTask(terminals().sendSubscribe({}));
        QVERIFY(task);
        QCOMPARE(task->status, TaskStatus::done);

        const QJsonObject posted = _sim->requests(tasksPattern, "POST").last().toObject();
        QCOMPARE(posted["path"].toString(),
            "/api/v1/terminals/" + _pos["terminal_id"].toString() + "/components/"
                + _pos["component_name"].toString() + "/tasks");
        QCOMPARE(posted["json"].toObject(),
            QJsonObject({{"method", "guest_screen_subscribe"}, {"relative_expiration", 60},
                {"payload",
                    QJsonObject{{"terminal_id", terminals().terminalId()}, {"device_name", ""},
                        {"component_key", "guest-screen-app"}}}}));

        const std::optional<AppContext>& context = service<ServiceAppContext>().context();
        QVERIFY(context);
        QCOMPARE(context->terminalId, std::optional(_pos["terminal_id"].toString()));
        QVERIFY(*context == AppContext::fromJson(*task->result));
        QCOMPARE(terminals().subscribedAt(), std::optional(_clock->now));
        QVERIFY(terminals().isSubscriptionTimerActive());
        QVERIFY(terminals().isOperational());
        QVERIFY(summary().contains("subscribeУспехПоИсточнику[ручной:1]"));
        QVERIFY(summary().contains("обновленияКонтекста[0]")); // a subscription result is not a bus context
        QVERIFY(_log->contains("sendSubscribe[ручной] контекст применен terminalIdКонтекста["
            + _pos["terminal_id"].toString() + "] currentPosScreen["));
    }

    // A subscription answered by the POS before the last context that came through the broker would bring
    // back a state the cashier has already left; an answer completed after it is the newer state.
    void subscriptionAnswerAgainstTheLastBusContext_data()
    {
        QTest::addColumn<int>("busContextAgeSecs"); // of its "created_at", against the real clock
        QTest::addColumn<bool>("answerApplied");
        QTest::newRow("bus context sent after the answer") << -600 << false;
        QTest::newRow("bus context sent before the answer") << 600 << true;
    }
    void subscriptionAnswerAgainstTheLastBusContext()
    {
        QFETCH(int, busContextAgeSecs);
        QFETCH(bool, answerApplied);
        pair();
        awaitTask(terminals().sendConnect(false, false));
        // The simulator completes the task at the real time; the display's clock is put an hour ahead so
        // that a bus context "from the future" of the simulator is still one it trusts.
        const QDateTime realNow = QDateTime::currentDateTimeUtc();
        _clock->now = realNow.addSecs(3600).toLocalTime();
        const QString busOrderId = QStringLiteral("заказ-из-шины");
        const QJsonObject busContext{{"terminalId", _pos["terminal_id"]}, {"currentPosScreen", "OrderScreen"},
            {"orderOpened", true}, {"order", QJsonObject{{"id", busOrderId}, {"number", "7"}}}};
        const QJsonObject task{{"id", "bus-1"}, {"terminal_id", terminals().terminalId()},
            {"component_key", "guest-screen-app"}, {"relative_expiration", 60},
            {"method", "gs_update_context"},
            {"created_at", realNow.addSecs(-busContextAgeSecs).toString(Qt::ISODateWithMs)},
            {"payload", busContext}};
        service<RabbitMessageHandler>().onMessage(QJsonDocument(
            QJsonObject{{"method", "create_task"},
                {"data", task}}).toJson(QJsonDocument::Compact));
        QCOMPARE(service<ServiceAppContext>().context()->order->id, busOrderId);

        const std::optional<TaskResponse> answer
            = awaitTask(terminals().sendSubscribe({.isShowDefaultErrors = false, .source = "таймер"}));
        QVERIFY(answer);
        QCOMPARE(answer->status, TaskStatus::done);
        QVERIFY(terminals().isSubscriptionTimerActive()); // the subscription itself succeeded either way

        const AppContext& shown = *service<ServiceAppContext>().context();
        QCOMPARE(shown == AppContext::fromJson(*answer->result), answerApplied);
        QCOMPARE(shown.order && shown.order->id == busOrderId, !answerApplied);
        QCOMPARE(
            _log->contains("sendSubscribe[таймер] контекст не применен: ответ updatedAt["), !answerApplied);
        QCOMPARE(_log->contains("sendSubscribe[таймер] контекст применен"), answerApplied);
    }

    void failedSubscriptions_data()
    {
        QTest::addColumn<QJsonObject>("mode"); // of the simulated POS; empty: a failing request instead
        QTest::addColumn<QString>("error"); // the failure's text (a fragment)
        // A finished task is counted by the task's rule and again by the caller; other failures once.
        QTest::addColumn<int>("counted");
        QTest::newRow("task failed") << QJsonObject{{"mode", "fail"}, {"delay_ms", 0}}
                                     << "Подписка отклонена терминалом" << 2;
        QTest::newRow("task failed while polled")
            << QJsonObject{{"mode", "fail"}, {"delay_ms", 200}, {"result", "Касса занята"}} << "Касса занята"
            << 2;
        QTest::newRow("task stays in process")
            << QJsonObject{{"mode", "in_process"}} << "Таймаут ожидания задачи taskId[" << 1;
        QTest::newRow("request failed") << QJsonObject{} << "503" << 1;
    }
    void failedSubscriptions()
    {
        QFETCH(QJsonObject, mode);
        QFETCH(QString, error);
        QFETCH(int, counted);
        pair();
        if (mode.isEmpty())
            _sim->admin("POST", "/admin/faults",
                QJsonObject{{"path", tasksPattern}, {"mode", "fail"}, {"status", 503},
                    {"body", QJsonObject{{"error_code", "unavailable"}, {"detail", "later"}}}});
        else
            setSubscribeMode(mode);
        QString failure;
        try {
            awaitTask(terminals().sendSubscribe({.isShowDefaultErrors = false, .source = "таймер"}));
        } catch (const FailedSubscribeError& e) {
            failure = e.message().value_or("");
        } catch (const RequestException& e) {
            failure = QString::number(e.statusCode());
        }
        QVERIFY2(failure.contains(error), qPrintable(failure));
        QVERIFY(!service<ServiceAppContext>().context());
        QVERIFY(!terminals().subscribedAt());
        QVERIFY(!terminals().isSubscriptionTimerActive());
        QVERIFY2(summary().contains(QString("subscribeОшибкиПоИсточнику[таймер:%1]").arg(counted)),
            qPrintable(summary()));
    }

    void subscriptionWithoutPairingIsSkipped()
    {
        QVERIFY(!awaitTask(terminals().sendSubscribe({})));
        QVERIFY(_sim->requests(tasksPattern, "POST").isEmpty());
        QVERIFY(_log->contains("sendSubscribe[ручной] пропущен: pluginConnectionData == null"));
        QVERIFY(summary().contains("subscribeОшибкиПоИсточнику[ручной:1]"));
    }

    void pingTaskIsCompletedAndTheValidationSucceeds()
    {
        pair();
        awaitTask(terminals().sendConnect(false, false));
        // The broker's part: the ping task reaches the message handler shortly after it was posted.
        QTimer delivery;
        connect(&delivery, &QTimer::timeout, this, [this] { deliverPingTasks(); });
        delivery.start(100);
        awaitTask(terminals().sendPing());

        const QJsonArray pings = _sim->admin("GET", "/admin/tasks?method=guest_screen_ping").array();
        QCOMPARE(pings.size(), 1);
        QCOMPARE(pings[0]["terminal_id"].toString(), terminals().terminalId());
        QCOMPARE(pings[0]["component_key"].toString(), QString("guest-screen-app"));
        QCOMPARE(pings[0]["payload"].toObject(),
            QJsonObject({{"terminal_id", ""}, {"device_name", ""}, {"component_key", ""}}));
        QCOMPARE(pings[0]["status"].toInt(), 1);
        const QJsonObject completion = _sim->requests("/api/v1/tasks/*", "PUT").last().toObject();
        QVERIFY(completion["headers"]["content-type"].toString().startsWith("multipart/form-data"));
        QCOMPARE(completion["form"].toArray(),
            QJsonArray({QJsonObject{{"name", "status"}, {"value", "1"}},
                QJsonObject{{"name", "result"}, {"value", "{}"}}}));
        QVERIFY(_log->contains(
            "PingValidationWorker: валидация успешна taskId[" + pings[0]["id"].toString() + "]"));
        QVERIFY(summary().contains("pingУспех[1] pingОшибки[0]"));
        QCOMPARE(_broker->recoveries, 0);
    }

    void pingWithoutDeliveryTimesOutAndRecovers()
    {
        pair();
        awaitTask(terminals().sendConnect(false, false));
        // Two callers share one validation.
        auto both = [this]() -> QCoro::Task<> {
            auto first = terminals().sendPing();
            auto second = terminals().sendPing();
            co_await std::move(first);
            co_await std::move(second);
        };
        testsupport::LoopStats stats;
        awaitTask(both(), 20s, &stats);
        QCOMPARE(_sim->admin("GET", "/admin/tasks?method=guest_screen_ping").array().size(), 1);
        QVERIFY(_log->contains("sendPing: воркер валидации уже выполняется"));
        QVERIFY(_log->contains("PingValidationWorker: таймаут, статус всё ещё InProcess taskId["));
        QVERIFY(summary().contains("pingУспех[0] pingОшибки[1]"));
        QCOMPARE(_broker->recoveries, 1);
        QVERIFY(_sim->requests("/api/v1/tasks/*", "GET").size() >= 10); // polled meanwhile
        QVERIFY(stats.turns > 50); // waiting never blocked the event loop
    }

    // Unpairing stops the listener, so a validation still waiting for its ping times out; having no
    // connect answer left, it recovers nothing (a recovery would connect and listen again).
    void unpairingStopsListeningAndAPendingValidationRecoversNothing()
    {
        pair();
        awaitTask(terminals().sendConnect(false, false));
        auto validation = terminals().sendPing();
        QTRY_VERIFY(!_sim->admin("GET", "/admin/tasks?method=guest_screen_ping").array().isEmpty());
        terminals().clear();
        QCOMPARE(_broker->stops, 1);
        QVERIFY(!terminals().isOperational());

        // The validation belongs to the ended session: its next answer ends it, without a recovery.
        awaitTask(std::move(validation), 20s);
        QVERIFY(_log->contains("PingValidationWorker: ответ завершенной сессии отброшен"));
        QVERIFY(!_log->contains("PingValidationWorker: таймаут"));
        QCOMPARE(_broker->recoveries, 0);
        QCOMPARE(_broker->listens.size(), 1);
    }

    // Staff unlink while a subscription still polls its task: the answer that comes afterwards belongs to
    // the ended session. It is dropped and logged, so the old order does not come back behind the pairing
    // dialog and the subscription loop does not start again.
    void unlinkWhileASubscriptionIsPending_data()
    {
        QTest::addColumn<int>("answerAfterMs"); // the POS completes the task this long after it is posted
        QTest::newRow("answered while polling") << 300;
        QTest::newRow("never answered") << -1;
    }
    void unlinkWhileASubscriptionIsPending()
    {
        QFETCH(int, answerAfterMs);
        pair();
        awaitTask(terminals().sendConnect(false, false));
        setSubscribeMode(answerAfterMs < 0 ? QJsonObject{{"mode", "in_process"}}
                                           : QJsonObject{{"mode", "complete"}, {"delay_ms", answerAfterMs}});
        auto subscribing = terminals().sendSubscribe({});
        QTRY_VERIFY(!_sim->admin("GET", "/admin/tasks?method=guest_screen_subscribe").array().isEmpty());
        service<ServicePayloads>().clear();
        terminals().clear();
        service<ServiceAppContext>().clear();
        QTest::qWait(std::max(answerAfterMs, 0) + 200); // the POS has answered by now, when it does

        QVERIFY(!awaitTask(std::move(subscribing), 10s).has_value());
        QVERIFY(!service<ServiceAppContext>().context().has_value());
        QVERIFY(!terminals().connectData().has_value());
        QVERIFY(!terminals().isSubscriptionTimerActive());
        QVERIFY(!terminals().subscribedAt().has_value());
        QVERIFY(_log->contains("sendSubscribe[ручной]: ответ завершенной сессии отброшен"));
        QVERIFY(!_log->contains("контекст применен"));
        QVERIFY(!summary().contains("subscribeУспехПоИсточнику[ручной:1]"));
    }

    void pingRejectedAtCreationRecoversAtOnce()
    {
        pair();
        awaitTask(terminals().sendConnect(false, false));
        _sim->admin("POST", "/admin/faults",
            QJsonObject{{"path", tasksPattern}, {"mode", "fail"}, {"status", 500}, {"body", "down"}});
        awaitTask(terminals().sendPing());
        QVERIFY(_log->contains("PingValidationWorker: ошибка POST guest_screen_ping"));
        QCOMPARE(_broker->recoveries, 0); // a failed POST says nothing about the bus path
        QVERIFY(summary().contains("pingОшибки[1]"));
    }

    // The loop every period: the ping, then a renewal once the subscription is older than three
    // quarters of the session time-out (10 minutes here: renewed at 8).
    void loopRenewsTheSubscriptionBeforeTheSessionTimesOut()
    {
        registerServices(
            LinkTimings{.subscriptionPeriod = 100ms, .taskPollInterval = 50ms, .taskPollDeadline = 300ms});
        _sim->admin("PUT", "/admin/terminal-config",
            QJsonObject{{"data", QJsonObject{{"session_timeout_minutes", 10}}}});
        setSubscribeMode({{"delay_ms", 0}}); // answered within the short poll deadline
        pair();
        awaitTask(terminals().sendConnect(false, false));
        awaitTask(terminals().sendSubscribe({}));
        const int subscriptions = _sim->requests(tasksPattern, "POST").size();

        _clock->advance(7min + 59s);
        QTRY_VERIFY_WITH_TIMEOUT(_log->contains("пропуск sendSubscribe: подписка еще актуальна"), 5000);
        QVERIFY(_log->contains("_onSubscriptionTimerFire таймаутСессииМинут[8]"));
        _clock->advance(2s);
        QTRY_VERIFY_WITH_TIMEOUT(summary().contains("subscribeУспехПоИсточнику[ручной:1,таймер:1]"), 5000);
        QVERIFY(_sim->requests(tasksPattern, "POST").size() > subscriptions);
        QTRY_VERIFY_WITH_TIMEOUT(
            _log->lines.filter("Запуск таймера подписки через [0] сек").size() >= 3, 5000);
    }

    // Failures retry every 5 minutes; after an hour of failures the alert shows, once, unless the link
    // is operational; its retry runs the loop again.
    void loopFailuresRetryThenAlert()
    {
        registerServices(LinkTimings{.subscriptionPeriod = 50ms,
            .subscriptionRetry = 100ms,
            .taskPollInterval = 50ms,
            .taskPollDeadline = 300ms});
        setSubscribeMode({{"delay_ms", 0}}); // answered within the short poll deadline
        pair();
        awaitTask(terminals().sendConnect(false, false));
        awaitTask(terminals().sendSubscribe({}));
        setSubscribeMode({{"mode", "fail"}, {"delay_ms", 0}});
        _clock->advance(181min); // every run renews, and fails

        QTRY_VERIFY_WITH_TIMEOUT(
            _log->lines.filter("Восстановление _onSubscriptionTimerFire: повтор через").size() >= 2, 5000);
        QVERIFY(_log->contains("elapsedМинут[0] лимитМинут[60]"));
        QVERIFY(terminals().timerErrorSince());
        QVERIFY(summary().contains("исключение_колбэка_таймера:"));
        QVERIFY(_alert->shown.isEmpty());

        // Operational (a context and a consumer): the alert is skipped and the loop goes on.
        _clock->advance(60min);
        QTRY_VERIFY_WITH_TIMEOUT(
            _log->contains("Ошибка subscribe, но приложение уже получает контекст — popup не показываем"),
            5000);
        QVERIFY(_alert->shown.isEmpty());

        // A new failure run starts with the next failure; an hour later the alert shows.
        _broker->connected = false;
        QTRY_VERIFY_WITH_TIMEOUT(terminals().timerErrorSince(), 5000);
        _clock->advance(60min);
        QTRY_VERIFY_WITH_TIMEOUT(_alert->shown.size() == 1, 5000);
        QVERIFY(
            _log->contains("Ошибка _onSubscriptionTimerFire не устранена за [60] минут, показываем popup"));
        QVERIFY(terminals().isErrorPopupShown());
        QVERIFY(_alert->shown[0].contains("Подписка отклонена терминалом"));
        QTest::qWait(300); // no loop runs while the alert is open
        QCOMPARE(_alert->shown.size(), 1);
        QVERIFY(!terminals().isSubscriptionTimerActive());

        // Retry with a working POS: the loop succeeds and the failure run ends.
        setSubscribeMode({{"mode", "complete"}, {"delay_ms", 0}});
        _alert->close();
        QTRY_VERIFY_WITH_TIMEOUT(!terminals().timerErrorSince(), 5000);
        QVERIFY(!terminals().isErrorPopupShown());
        QTRY_VERIFY_WITH_TIMEOUT(terminals().isSubscriptionTimerActive(), 5000);
        QCOMPARE(_alert->shown.size(), 1);
    }

    void loopWithoutAlertContextRetriesLater()
    {
        startFailingLoopWithTheAlertDue([](RecordingAlert& alert) { alert.hasContext = false; });
        QTRY_VERIFY_WITH_TIMEOUT(
            _log->lines.filter("Не удалось показать popup: отсутствует контекст").size() >= 2, 5000);
        QVERIFY(_alert->shown.isEmpty());
    }

    // An alert that cannot be shown ends that pass of the loop, not the loop: it retries as usual and
    // tries the alert again.
    void loopGoesOnWhenTheAlertCannotBeShown()
    {
        startFailingLoopWithTheAlertDue([](RecordingAlert& alert) { alert.fails = true; });
        QTRY_VERIFY_WITH_TIMEOUT(_alert->shown.size() >= 2, 5000);
        QVERIFY(_log->contains("Subscription loop pass failed"));
        QVERIFY(!terminals().isErrorPopupShown());
        QVERIFY(terminals().isSubscriptionTimerActive());
    }

    // A validation that throws (here: the health monitor cannot be made) still releases the guard that
    // makes callers share one validation: the next one runs instead of waiting for ever.
    void failedValidationReleasesItsGuard()
    {
        QVERIFY(!ServiceRegistry::instance().isCreated<ServiceConnectionHealth>());
        ServiceRegistry::instance().registerLazySingleton<ServiceConnectionHealth>(
            []() -> std::shared_ptr<ServiceConnectionHealth> {
                throw std::runtime_error("no health monitor");
            });
        pair();
        awaitTask(terminals().sendConnect(false, false));
        _sim->admin("POST", "/admin/faults", QJsonObject{{"path", tasksPattern}, {"mode", "fail"}, {"status", 500}});
        for (int validation = 1; validation <= 2; ++validation) {
            try {
                awaitTask(terminals().sendPing(), 10s);
                QFAIL("the validation was meant to fail");
            } catch (const std::runtime_error& error) {
                QCOMPARE(QString::fromUtf8(error.what()), QStringLiteral("no health monitor"));
            }
        }
        QCOMPARE(_log->lines.filter("PingValidationWorker старт").size(), 2);
        QVERIFY(!_log->contains("sendPing: воркер валидации уже выполняется"));
    }

    void loopStopsWithoutConnectData()
    {
        registerServices(LinkTimings{.subscriptionPeriod = 50ms});
        terminals().startSubscriptionTimer();
        QTRY_VERIFY_WITH_TIMEOUT(
            _log->contains("_onSubscriptionTimerFire пропущен: connectData == null"), 5000);
        QVERIFY(!terminals().isSubscriptionTimerActive());
        QVERIFY(_sim->requests(tasksPattern, "POST").isEmpty());
    }
};

GS_TEST_MAIN(TestTerminalSession)
#include "tst_terminal_session.moc"
