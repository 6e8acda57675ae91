/*
 * Drives the backend clients, token renewal, pairing and error reporting over real HTTP against a
 * simulator process. One simulator serves the whole run; before each test it is reset through its
 * admin paths and the services are registered anew from its deployment file. A test issues codes,
 * expires tokens or sets faults through those paths, runs a REST client or a Request to its end
 * with awaitTask, then compares the result with the requests the simulator recorded and the
 * alerts, log and crash reports captured here. A changed deployment needs a new registration, and
 * the login must follow it, because registration starts with an empty settings folder.
 */
#include "AsyncTest.h"
#include "AuthRestClient.h"
#include "AuthorizedClients.h"
#include "BackendFixtures.h"
#include "BackendServices.h"
#include "BackendTimings.h"
#include "HttpClientBuilder.h"
#include "JsonRequired.h"
#include "LinkServices.h"
#include "PayloadsRestClient.h"
#include "Redirector.h"
#include "RefreshTokenInterceptor.h"
#include "Request.h"
#include "SecretMask.h"
#include "ServiceAuth.h"
#include "ServicePayloads.h"
#include "SimulatorProcess.h"
#include "TerminalsRestClient.h"
#include "TestMain.h"
#include "TlsTrust.h"
#include "ToolsFlushbar.h"
#include "ToolsNavigator.h"
#include "ToolsProgressIndicator.h"

#include <QCoroTimer>
#include <QTcpServer>

using namespace std::chrono_literals;
using testsupport::awaitTask;

namespace {
// Serves two purposes: the filter for counting recorded token requests and the path that faults
// are set on, so both address the same endpoint.
const QString tokenPath = "/realms/master/protocol/openid-connect/token";
// The terminal this display claims to be. It goes into the connect path, the device attribute, the
// subscription and the ping task.
const QString ownTerminalId = "7d1f3c3e-5a0e-4d89-9a57-2f5d4c0b9e11";

QJsonObject fault(const QString& path, const QString& mode, int status = 500, const QJsonValue& body = {})
{
    // An omitted body is a JSON null, not undefined, so the rule then still carries "body": null.
    // Only an explicitly undefined value leaves the key out.
    QJsonObject rule{{"path", path}, {"mode", mode}, {"status", status}};
    if (!body.isUndefined())
        rule["body"] = body;
    return rule;
}
// "name=value" of the form fields of a recorded request, in the order sent.
QStringList formFields(const QJsonObject& recorded)
{
    // Keeps the sending order and repeated names, so a comparison with a fixed list also fails
    // when a field moves, is doubled or is added. It reads url-encoded and multipart requests
    // alike, since the simulator records both under "form".
    QStringList fields;
    for (const QJsonValue& field : recorded["form"].toArray())
        fields << field["name"].toString() + "=" + field["value"].toString();
    return fields;
}
} // namespace

// The simulator lives from initTestCase to the end of the run, while the other members belong to
// the latest registerServices or init call. A test may call registerServices again to change the
// deployment; that replaces the navigator, the crash reporter and the settings folder, so whatever
// they had collected is gone.
class TestBackendSimulator : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::SimulatorProcess> _sim;
    // Owns the folder the storage writes to; replacing the pointer deletes the old folder with its
    // stored token. That is why the registry is reset before a new folder is made.
    std::unique_ptr<QTemporaryDir> _settings;
    // Kept beside the registry's own reference so that alertTexts can read the alerts as rows of
    // the navigator's model.
    std::shared_ptr<ToolsNavigator> _navigator;
    // Records the crash reports instead of sending them, so tests can count them and search their
    // text.
    std::shared_ptr<testsupport::RecordingCrashReporter> _crashes;
    // Taken in init before the services are registered, so what they log while starting is
    // captured too. A second registerServices within a test leaves it in place.
    std::shared_ptr<testsupport::CapturedLog> _log;

    // Everything a display would have registered, over the simulator's deployment file.
    void registerServices(DeploymentSettings deployment)
    {
        // The order matters: the registry is emptied first, then storage, configuration, timings
        // and user interface helpers go in, then the backend and link services, and the init calls
        // come last, when everything above can be looked up.
        ServiceRegistry& registry = ServiceRegistry::instance();
        registry.reset();
        _settings = std::make_unique<QTemporaryDir>();
        testsupport::registerStorage(_settings->path());
        testsupport::registerConfig(std::move(deployment));
        // Short enough for the hanging request below; loopback answers come in milliseconds.
        registry.registerInstance<BackendTimings>(std::make_shared<BackendTimings>(BackendTimings{3s}));
        // The real navigator runs without any window here; it is told that it has a context
        // although nothing is drawn.
        _navigator = std::make_shared<ToolsNavigator>();
        _navigator->setHasContext(true);
        registry.registerInstance<ToolsNavigator>(_navigator);
        // The indicator gets a plain pointer, so the navigator must outlive it; the fixture's
        // shared pointer and the registry both hold the navigator.
        registry.registerInstance<ToolsProgressIndicator>(
            std::make_shared<ToolsProgressIndicator>(_navigator.get()));
        registry.registerInstance<ToolsFlushbar>(std::make_shared<ToolsFlushbar>());
        _crashes = testsupport::registerCrashReporter();
        testsupport::registerTranslations();
        registerBackendServices();
        registerLinkServices();
        service<ServiceAuth>().init();
        service<ServicePayloads>().init();
    }

    // Reads the file afresh and returns a copy, so a test can change single fields and hand the
    // result to registerServices without affecting the next test.
    DeploymentSettings deployment() const { return DeploymentSettings::load(_sim->deploymentPath()); }

    // Gives one entry per navigator row, oldest row index first. A row without a title yields an
    // empty text rather than being skipped, so a check for an empty list also fails when some
    // other row was left behind.
    QStringList alertTexts() const
    {
        QStringList texts;
        for (int row = 0; row < _navigator->rowCount(); ++row)
            texts << _navigator->data(_navigator->index(row), ToolsNavigator::PropertiesRole)
                         .toMap()["title"]
                         .toString();
        return texts;
    }

    // Counts since the last simulator reset, the test's own login included. Tests therefore
    // compare with a count taken after the login, or expect 2 for one login and one renewal.
    int tokenRequests() { return static_cast<int>(_sim->requests(tokenPath, "POST").size()); }

    // Asks for a fresh code and drops the rest of the answer. Tests that need the payload behind
    // the code call the admin path themselves.
    QString newPairingCode()
    {
        return _sim->admin("POST", "/admin/pairing-codes", QJsonObject{}).object()["code"].toString();
    }

    // Blocks until the token coroutine ends while the event loop runs. A failure reaches the test
    // as an exception: RequestException for a refused password, JsonParseError for an answer that
    // lacks a key.
    AuthData login() { return awaitTask(service<ServiceAuth>().getNewToken(false)); }

private slots:
    // The start must come first, because the certificate path belongs to the started simulator.
    // Trusting the certificate for the whole process is what lets the HTTPS test connect later.
    void initTestCase()
    {
        _sim = std::make_unique<testsupport::SimulatorProcess>();
        QString error;
        QVERIFY2(_sim->start(&error), qPrintable(error));
        installExtraCaCertificates(_sim->certificatePath());
    }

    // The simulator is reset before the services exist, so faults, tokens and recorded requests of
    // the previous test cannot mix with what this one counts.
    void init()
    {
        QCOMPARE(_sim->admin("POST", "/admin/reset").status, 200);
        _log = testsupport::captureLog();
        registerServices(deployment());
    }

    // Lets go of the services while the fixture's members are still there; the navigator, folder
    // and reporter themselves stay until the next registration replaces them.
    void cleanup() { ServiceRegistry::instance().reset(); }

    // Checks both ends of a login: the token is held in memory and written to storage, and exactly
    // one form request went out. The client id travels as a form field, so the request must carry
    // no authorization header.
    void tokenIsObtainedWithThePasswordGrant()
    {
        const AuthData data = login();
        QVERIFY(!data.accessToken.isEmpty());
        QCOMPARE(data.scope, QString("profile email"));
        QVERIFY(service<ServiceAuth>().isContainsToken());
        QVERIFY(service<ToolsStorage>().getStringNullable(ServiceAuth::keyStorageAuthData));

        const QJsonArray requests = _sim->requests(tokenPath, "POST");
        QCOMPARE(requests.size(), 1);
        const QJsonObject request = requests[0].toObject();
        QVERIFY(request["headers"].toObject()["content-type"].toString().startsWith(
            "application/x-www-form-urlencoded"));
        QVERIFY(!request["headers"].toObject().contains("authorization"));
        QCOMPARE(formFields(request),
            (QStringList{"grant_type=password", "client_id=services-cli", "username=guest-screen-app",
                "password=" + _sim->credentials().authPassword}));
    }

    void refusedPasswordFailsWithTheProvidersError()
    {
        // Registers a second time over the services from init, now with a wrong password; the
        // simulator keeps the right one and refuses the login.
        DeploymentSettings wrong = deployment();
        wrong.authPassword = "not-the-password";
        registerServices(wrong);
        try {
            login();
            QFAIL("the token request should fail");
        } catch (const RequestException& error) {
            QCOMPARE(error.statusCode(), 401);
            QCOMPARE(error.displayText(), QString("invalid_grant"));
        }
        // A refused login must leave no half-set token behind, or later requests would look
        // authenticated.
        QVERIFY(!service<ServiceAuth>().authData());
        QVERIFY(alertTexts().isEmpty()); // the caller decides what to show
    }

    void pairingCodeGivesThePayload()
    {
        // Takes the whole admin answer instead of using newPairingCode, because the payload issued
        // with the code is what the client's result is compared with.
        const QJsonObject issued = _sim->admin("POST", "/admin/pairing-codes", QJsonObject{}).object();
        const AuthData token = login();
        Request<RootPayload> request(service<PayloadsRestClient>().getPayload(issued["code"].toString()),
            {.isAutoCatchTokenError = false});
        const RootPayload root = awaitTask(request.sendForResult("Failed getPayload"));
        // The admin answer is a Qt JSON object while PayloadData reads the application's own Json
        // type, so the value crosses over as text.
        const Json issuedPayload = json::parse(QJsonDocument(issued["payload"].toObject()).toJson());
        QVERIFY(root.payload == PayloadData::fromJson(issuedPayload));
        QVERIFY(root.secondsLeft > 0);
        const QJsonObject recorded = _sim->requests("/api/v1/payload/*").last().toObject();
        QCOMPARE(recorded["headers"].toObject()["authorization"].toString(), "Bearer " + token.accessToken);
    }

    // The slash in the code is deliberate. It has to be sent as %2F to stay inside one path
    // segment; sent as it is, "ab/cd" would become two segments and address a different path. The
    // handler registered for 404 takes the error, so no default alert may appear.
    void unknownCodeGoesToThe404Rule()
    {
        login();
        Request<RootPayload> request(
            service<PayloadsRestClient>().getPayload("ab/cd"), {.isAutoCatchTokenError = false});
        QStringList handled;
        request.onErrorApi(
            [&](const RequestException& error) { handled << error.key().value_or(""); }, {.forCode = 404});
        const ResponseDetails<RootPayload> details = awaitTask(request.send());
        QVERIFY(details.apiError);
        QCOMPARE(handled, QStringList{"payload_not_found"});
        QVERIFY(alertTexts().isEmpty());
        QCOMPARE(_sim->requests("/api/v1/payload/*").last().toObject()["path"].toString(),
            QString("/api/v1/payload/ab%2Fcd"));
    }

    // Walks through the terminal calls in the order a display makes them: connect, subscribe at
    // the POS and wait for that task, then post a task to its own terminal and complete it.
    void connectTasksAndCompletion()
    {
        login();
        TerminalsRestClient& terminals = service<TerminalsRestClient>();
        const ConnectData attributes{{{"Device.os", "windows"}, {"Device.DeviceGuid", ownTerminalId}}};
        Request<ConnectResponse> connect(terminals.sendConnect(attributes, ownTerminalId));
        const ConnectResponse connected = awaitTask(connect.sendForResult("Failed terminals connect"));
        QCOMPARE(connected.rabbitMqConfig.password, _sim->credentials().brokerPassword);
        QCOMPARE(connected.config.data->sessionTimeoutMinutes, std::optional<qint64>(240));
        const QJsonObject connectRequest = _sim->requests("/api/v1/terminals/**", "PUT").last().toObject();
        QCOMPARE(connectRequest["path"].toString(),
            "/api/v1/terminals/" + ownTerminalId + "/components/guest-screen-app/connect");
        // Both entries of the attribute map must arrive as elements of a JSON array, not as keys
        // of an object.
        QCOMPARE(connectRequest["json"].toObject()["attributes"].toArray().size(), 2);

        // The simulated POS finishes a subscription with the display context after a short while.
        const QJsonObject pos = _sim->admin("POST", "/admin/pairing-codes", QJsonObject{})
                                    .object()["payload"]
                                    .toObject()["connection"]
                                    .toObject();
        Request<TaskResponse> subscribe(terminals.sendTask(pos["component_name"].toString(),
            TaskData::guestScreenSubscribe(ownTerminalId, "", "guest-screen-app"),
            pos["terminal_id"].toString()));
        TaskResponse task = awaitTask(subscribe.sendForResult("Failed terminals connect"));
        QCOMPARE(task.status, TaskStatus::inProcess);
        // Polls up to 50 times with 100 ms between, about 5 seconds plus the time of the requests.
        // If the task is still in process then, the loop simply ends and the comparison below
        // reports it.
        for (int attempt = 0; attempt < 50 && task.status == TaskStatus::inProcess; ++attempt) {
            awaitTask(QCoro::sleepFor(100ms));
            Request<TaskResponse> read(terminals.getTask(task.id), {.isShowDefaultErrors = false});
            task = awaitTask(read.sendForResult("Failed get task"));
        }
        QCOMPARE(task.status, TaskStatus::done);
        QVERIFY(task.result && task.result->is_object());

        Request<TaskResponse> ping(
            terminals.sendTask("guest-screen-app", TaskData::guestScreenPing(), ownTerminalId));
        const TaskResponse posted = awaitTask(ping.sendForResult("Failed guest_screen_ping"));
        // The arguments are the result first and the status second, both as text; the recorded
        // form shows them the other way round, status=1 and then result={}.
        Request<TaskResponse> complete(terminals.completeTask("{}", "1", posted.id));
        const TaskResponse completed = awaitTask(complete.sendForResult("Failed complete task"));
        QCOMPARE(completed.status, TaskStatus::done);
        const QJsonObject completion = _sim->requests("/api/v1/tasks/*", "PUT").last().toObject();
        QVERIFY(
            completion["headers"].toObject()["content-type"].toString().startsWith("multipart/form-data"));
        QCOMPARE(formFields(completion), (QStringList{"status=1", "result={}"}));
        QVERIFY(alertTexts().isEmpty());
    }

    // Only the authentication and payload addresses move to HTTPS, which is enough for a login and
    // a pairing call. The recorded port name proves that the call really came in over TLS and did
    // not fall back to the HTTP address.
    void httpsWithTheDeploymentsCertificate()
    {
        DeploymentSettings overTls = deployment();
        overTls.authBaseUrl = _sim->httpsUrl().toString();
        overTls.payloadBaseUrl = _sim->httpsUrl().toString();
        registerServices(overTls);
        login();
        Request<RootPayload> request(service<PayloadsRestClient>().getPayload(newPairingCode()));
        QVERIFY(!awaitTask(request.send()).isError);
        QCOMPARE(_sim->requests("/api/v1/payload/*").last().toObject()["port"].toString(), QString("https"));
    }

    // Simultaneous 401s: one token request; every request is repeated with the new token.
    void simultaneous401sRenewTheTokenOnce()
    {
        const AuthData old = login();
        const QString code = newPairingCode();
        // Makes the simulator refuse the token while the client still holds it and believes it
        // valid, so the renewal can only be set off by a 401.
        QCOMPARE(_sim->admin("POST", "/admin/tokens/expire").status, 200);
        // The renewal takes a while, so the other 401s arrive while it runs and wait for their turn.
        QJsonObject slowToken = fault(tokenPath, "delay");
        slowToken["delay_ms"] = 300;
        _sim->admin("POST", "/admin/faults", slowToken);
        // Already includes the login above, hence the difference of 1 expected further down.
        const int tokenRequestsBefore = tokenRequests();

        // A QCoro task starts running when it is created, so all three sends are under way before
        // the first co_await; awaiting each send directly would run them one after another and
        // never overlap the 401s. The requests live in the coroutine's frame until all three are
        // finished, and the lambda is a named variable because the coroutine keeps using its
        // captures.
        auto three = [&]() -> QCoro::Task<int> {
            PayloadsRestClient& payloads = service<PayloadsRestClient>();
            Request<RootPayload> a(payloads.getPayload(code));
            Request<RootPayload> b(payloads.getPayload(code));
            Request<RootPayload> c(payloads.getPayload(code));
            auto sendA = a.send();
            auto sendB = b.send();
            auto sendC = c.send();
            int failures = (co_await sendA).isError ? 1 : 0;
            failures += (co_await sendB).isError ? 1 : 0;
            failures += (co_await sendC).isError ? 1 : 0;
            co_return failures;
        };
        testsupport::LoopStats stats;
        QCOMPARE(awaitTask(three(), 20s, &stats), 0);
        QVERIFY(stats.turns > 0);

        QCOMPARE(tokenRequests() - tokenRequestsBefore, 1);
        const QString renewed = "Bearer " + service<ServiceAuth>().authData()->accessToken;
        QVERIFY(renewed != "Bearer " + old.accessToken);
        const QJsonArray calls = _sim->requests("/api/v1/payload/*");
        // Three calls with the old token that got 401, plus three repeats with the renewed token
        // that got 200. The loop sorts them by status and header together, so a repeat sent with
        // the old token would be counted in neither repeated nor the total that is expected.
        QCOMPARE(calls.size(), 6);
        int rejected = 0;
        int repeated = 0;
        for (const QJsonValue& call : calls) {
            const QString authorization = call["headers"].toObject()["authorization"].toString();
            if (call["status"].toInt() == 401 && authorization == "Bearer " + old.accessToken)
                ++rejected;
            if (call["status"].toInt() == 200 && authorization == renewed)
                ++repeated;
        }
        QCOMPARE(rejected, 3);
        QCOMPARE(repeated, 3);
        QVERIFY(service<ServicePayloads>().data() == std::nullopt); // nothing was forgotten or set
        QVERIFY(alertTexts().isEmpty());
    }

    // There is no login here, so there is nothing to renew: the service's own 401 and its message
    // reach the caller, and no token request may go out.
    void withoutATokenThe401IsPassedOn()
    {
        Request<RootPayload> request(service<PayloadsRestClient>().getPayload(newPairingCode()));
        const ResponseDetails<RootPayload> details = awaitTask(request.send());
        QVERIFY(details.apiError);
        QCOMPARE(details.apiError->statusCode(), 401);
        QCOMPARE(tokenRequests(), 0);
        QCOMPARE(alertTexts(), QStringList{"Not authenticated"});
    }

    void requestsThatOptOutOfRenewal_data()
    {
        // Each row names a key of the request's extra map; its presence with the value true must
        // keep the renewal from starting.
        QTest::addColumn<QString>("flag");
        QTest::newRow("ignoreTokenError") << "ignoreTokenError";
        QTest::newRow("public") << "public";
    }
    void requestsThatOptOutOfRenewal()
    {
        QFETCH(QString, flag);
        login();
        const QString code = newPairingCode();
        _sim->admin("POST", "/admin/tokens/expire");
        const int before = tokenRequests();
        // Builds a client by hand because the flag is set on the raw RequestOptions, which the
        // REST clients do not expose here. The renewal interceptor goes in front of the chain, and
        // configureRequest is the application's own.
        auto client = HttpClientBuilder::instanceClient(
            [](HttpClient& c) {
                c.insertFront(
                    std::make_shared<RefreshTokenInterceptor>(authorizedclients::makeRefreshClient()));
            },
            &authorizedclients::configureRequest);
        RequestOptions options;
        options.uri = _sim->httpUrl("/api/v1/payload/" + code);
        options.extra.insert(flag, true);
        try {
            awaitTask(client->fetch(options));
            QFAIL("the request should fail");
        } catch (const HttpClientError& error) {
            // The first 401 must come out unchanged, as the client's own error type, since no
            // Request wraps this call.
            QCOMPARE(error.statusCode(), std::optional<int>(401));
        }
        QCOMPARE(tokenRequests(), before);
    }

    // Only the identity provider's refusal of the account (a 4xx answer) forgets token and pairing. An
    // outage of the provider is a network error for the caller and keeps both: the display goes on once
    // the provider is back, without a new pairing code.
    void failedRenewal_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("body");
        QTest::addColumn<bool>("forgotten");
        QTest::addColumn<QStringList>("alerts");
        const QStringList noInternet{"Не удалось подключиться к интернету"};
        QTest::newRow("provider unavailable")
            << "fail" << 503 << R"({"error":"unavailable"})" << false << noInternet;
        // A 429 is in the 4xx range but says nothing about the account, so it counts as an outage
        // and token and pairing stay.
        QTest::newRow("provider busy") << "fail" << 429 << R"({"error":"slow_down"})" << false << noInternet;
        // Ends through the 3 second limit set in registerServices; the status in this row plays no
        // part in the expectation.
        QTest::newRow("provider does not answer") << "hang" << 500 << "" << false << noInternet;
        // A success status with required keys missing, such as the refresh token, is treated like
        // an outage and not as a refusal.
        QTest::newRow("unreadable token answer")
            << "fail" << 200 << R"({"access_token":"a-123456","expires_in":300})" << false << noInternet;
        // Two alerts are expected in this order: the failed sign-in first, then the message of the
        // call that had got the 401.
        QTest::newRow("account refused")
            << "fail" << 401 << R"({"error":"invalid_grant"})" << true
            << QStringList{"Не удалось войти в аккаунт", "Invalid or expired token"};
        QTest::newRow("client refused")
            << "fail" << 400 << R"({"error":"invalid_client"})" << true
            << QStringList{"Не удалось войти в аккаунт", "Invalid or expired token"};
    }
    void failedRenewal()
    {
        QFETCH(QString, mode);
        QFETCH(int, status);
        QFETCH(QString, body);
        QFETCH(bool, forgotten);
        QFETCH(QStringList, alerts);
        const AuthData old = login();
        // A pairing has to exist beforehand, otherwise the check that it was kept or forgotten
        // would show nothing.
        service<ServicePayloads>().setData(RootPayload{{}, 1, PayloadData{}});
        const QString code = newPairingCode();
        _sim->admin("POST", "/admin/tokens/expire");
        // Set after the login, which needs the token endpoint working. An empty body column
        // becomes a JSON null in the rule.
        _sim->admin("POST", "/admin/faults",
            fault(tokenPath, mode, status,
                body.isEmpty() ? QJsonValue() : QJsonValue(QJsonDocument::fromJson(body.toUtf8()).object())));

        Request<RootPayload> request(service<PayloadsRestClient>().getPayload(code));
        const ResponseDetails<RootPayload> details = awaitTask(request.send(), 20s);
        QCOMPARE(details.apiError.has_value(), forgotten);
        QCOMPARE(details.networkError.has_value(), !forgotten);
        // The caller sees the 401 of its own payload call, not the provider's status: in the
        // "client refused" row the provider answers 400 and this is still 401.
        if (forgotten)
            QCOMPARE(details.apiError->statusCode(), 401);
        QCOMPARE(service<ServiceAuth>().isContainsToken(), !forgotten);
        QCOMPARE(service<ServicePayloads>().data().has_value(), !forgotten);
        // Memory and storage are checked apart, because a token left only in storage would come
        // back at the next start.
        QCOMPARE(service<ToolsStorage>().getStringNullable(ServiceAuth::keyStorageAuthData).has_value(),
            !forgotten);
        if (!forgotten)
            QCOMPARE(service<ServiceAuth>().authData()->accessToken, old.accessToken);
        QCOMPARE(alertTexts(), alerts);
        QVERIFY(_log->contains("[RefreshTokenInterceptor] Failed refresh token http"));
    }

    // After a successful renewal the repeat itself may fail: its failure is the caller's, and the new
    // token and the pairing stay.
    void repeatAfterRenewalFails()
    {
        login();
        service<ServicePayloads>().setData(RootPayload{{}, 1, PayloadData{}});
        const QString code = newPairingCode();
        const QString payloads = "/api/v1/payload/*";
        // Two rules on the same path are used up in the order they were set: the first answers the
        // original call with 401, the second answers the repeat with 500. The token itself is not
        // expired, so the renewal in between succeeds.
        _sim->admin("POST", "/admin/faults",
            fault(payloads, "fail", 401, QJsonObject{{"error_code", "unauthorized"}, {"detail", "expired"}}));
        _sim->admin("POST", "/admin/faults",
            fault(payloads, "fail", 500, QJsonObject{{"error_code", "internal"}, {"detail", "Try later"}}));

        Request<RootPayload> request(service<PayloadsRestClient>().getPayload(code));
        const ResponseDetails<RootPayload> details = awaitTask(request.send());
        QVERIFY(details.apiError);
        QCOMPARE(details.apiError->statusCode(), 500);
        // One for the login and one for the renewal; the failing repeat must not start another.
        QCOMPARE(tokenRequests(), 2);
        QVERIFY(service<ServiceAuth>().isContainsToken());
        QVERIFY(service<ServicePayloads>().data());
        QCOMPARE(alertTexts(), QStringList{"Try later"});
        QCOMPARE(_crashes->events().size(), 1); // the failed repeat, once
    }

    // The pairing and terminals clients have their own chains; their 401s still take turns, so a single
    // token request serves both.
    void twoClientsRenewOnce()
    {
        const AuthData old = login();
        const QString code = newPairingCode();
        _sim->admin("POST", "/admin/tokens/expire");
        QJsonObject slowToken = fault(tokenPath, "delay");
        slowToken["delay_ms"] = 300;
        _sim->admin("POST", "/admin/faults", slowToken);
        const int before = tokenRequests();

        // Both sends start before the first await. With the token answer held back for 300 ms, the
        // second 401 falls into the first client's renewal.
        auto both = [&]() -> QCoro::Task<int> {
            Request<RootPayload> pairing(service<PayloadsRestClient>().getPayload(code));
            Request<ConnectResponse> connect(service<TerminalsRestClient>().sendConnect(
                ConnectData{{{"Device.os", "windows"}}}, ownTerminalId));
            auto sendPairing = pairing.send();
            auto sendConnect = connect.send();
            int failures = (co_await sendPairing).isError ? 1 : 0;
            failures += (co_await sendConnect).isError ? 1 : 0;
            co_return failures;
        };
        QCOMPARE(awaitTask(both()), 0);
        QCOMPARE(tokenRequests() - before, 1);
        QVERIFY(service<ServiceAuth>().authData()->accessToken != old.accessToken);
        QVERIFY(alertTexts().isEmpty());
    }

    // A token answer that lacks a key is no token: the request fails, the stored one stays.
    void tokenAnswerWithoutScopeKeepsTheStoredToken()
    {
        const AuthData stored = login();
        // Complete except for "scope". The status is 200, so nothing but the parsing of the answer
        // can reject it.
        QJsonObject answer{{"access_token", "new-access-123456"}, {"expires_in", 300},
            {"refresh_expires_in", 1800}, {"refresh_token", "new-refresh-123456"}, {"token_type", "Bearer"},
            {"not-before-policy", 0}, {"session_state", "s"}};
        _sim->admin("POST", "/admin/faults", fault(tokenPath, "fail", 200, answer));
        QVERIFY_THROWS_EXCEPTION(JsonParseError, login());
        QCOMPARE(service<ServiceAuth>().authData()->accessToken, stored.accessToken);
        // Reads the stored text back as well, since the token in memory could be intact while
        // storage had already been overwritten.
        const AuthData kept = AuthData::fromJson(json::parseObject(
            *service<ToolsStorage>().getStringNullable(ServiceAuth::keyStorageAuthData), "t"));
        QCOMPARE(kept.accessToken, stored.accessToken);
    }

    // A code or id that cannot be one path segment names no resource: the caller sees the service's
    // answer for an unknown one (the pairing dialog's 404 rule), nothing is sent and nothing reported.
    void unaddressableParameterIsNotFound_data()
    {
        QTest::addColumn<QString>("code");
        // URL handling removes "." and ".." segments, so such a code would address the parent
        // path, and an empty code would leave no segment at all.
        QTest::newRow("dot") << ".";
        QTest::newRow("dot dot") << "..";
        QTest::newRow("empty") << "";
    }
    void unaddressableParameterIsNotFound()
    {
        QFETCH(QString, code);
        login();
        // Counted after the login so that its token request is not mistaken for one made by the
        // pairing call.
        const qsizetype sent = _sim->requests().size();
        Request<RootPayload> request(
            service<PayloadsRestClient>().getPayload(code), {.isAutoCatchTokenError = false});
        // Runs with the progress dialog on, so the empty alertTexts below also covers any row it
        // might leave in the navigator.
        request.withProgressDialog();
        int notFound = 0;
        request.onErrorApi([&](const RequestException&) { ++notFound; }, {.forCode = 404});
        const ResponseDetails<RootPayload> details = awaitTask(request.send());
        QVERIFY(details.apiError);
        QCOMPARE(details.apiError->statusCode(), 404);
        QCOMPARE(notFound, 1);
        QVERIFY(alertTexts().isEmpty());
        QVERIFY(_crashes->reports.isEmpty());
        QCOMPARE(_sim->requests().size(), sent);
    }

    // The crash integration of every chain reports a server error that reaches it, once, masked; the
    // caller's request does not report it a second time. Client errors are left to the caller.
    void crashIntegrationReportsServerErrors_data()
    {
        QTest::addColumn<QString>("client");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("reports");
        for (const QString client : {"auth", "payloads", "terminals"}) {
            // The pair sets the boundary for each client: 503 is a server error and gives one
            // report, 409 is a client error and gives none.
            QTest::addRow("%s, 503", qPrintable(client)) << client << 503 << 1;
            QTest::addRow("%s, 409", qPrintable(client)) << client << 409 << 0;
        }
    }
    void crashIntegrationReportsServerErrors()
    {
        QFETCH(QString, client);
        QFETCH(int, status);
        QFETCH(int, reports);
        const AuthData token = login();
        const QString path = client == "auth" ? tokenPath
            : client == "payloads"            ? QString("/api/v1/payload/*")
                                              : QString("/api/v1/tasks/*");
        // The live access token is planted in the error body, so the report has something to mask;
        // the search for it further down would prove nothing otherwise.
        _sim->admin("POST", "/admin/faults",
            fault(path, "fail", status, QJsonObject{{"detail", "x"}, {"access_token", token.accessToken}}));
        // Calls the REST clients directly, without a Request around them, so a report can only
        // come from the client's own chain.
        try {
            if (client == "auth")
                awaitTask(service<AuthRestClient>().getToken(
                    _sim->credentials().authPassword, "master", "guest-screen-app"));
            else if (client == "payloads")
                awaitTask(service<PayloadsRestClient>().getPayload("123456"));
            else
                awaitTask(service<TerminalsRestClient>().getTask("task-1"));
            QFAIL("the call should fail");
        } catch (const HttpClientError& error) {
            QCOMPARE(error.statusCode(), std::optional<int>(status));
        }
        QCOMPARE(_crashes->events().size(), reports);
        if (reports) {
            const auto event = _crashes->events().first();
            QVERIFY(event.message.startsWith("Failed "));
            QCOMPARE(event.extra["mechanism"].toMap()["type"].toString(), QString("http.client"));
            QVERIFY(!_crashes->allText().contains(token.accessToken));
        }

        // Through a request the failure is still reported once.
        _crashes->reports.clear();
        // The same status through a Request must give one event in both cases. For 503 the chain
        // reports and the Request stays quiet; for 409 the chain leaves it alone and the Request
        // reports.
        _sim->admin(
            "POST", "/admin/faults", fault("/api/v1/tasks/*", "fail", status, QJsonObject{{"detail", "x"}}));
        Request<TaskResponse> request(service<TerminalsRestClient>().getTask("task-2"));
        awaitTask(request.send());
        QCOMPARE(_crashes->events().size(), 1);
    }

    // The REST clients carry a credential and never follow a redirect, which would hand the credential to
    // the new address: the 3xx is an error answer.
    void credentialsDoNotFollowRedirects_data()
    {
        QTest::addColumn<QString>("client");
        QTest::newRow("token request") << "auth";
        QTest::newRow("pairing code") << "payloads";
        QTest::newRow("task") << "terminals";
    }
    void credentialsDoNotFollowRedirects()
    {
        QFETCH(QString, client);
        // Stands between the client and the simulator: its target is the simulator, so a followed
        // redirect would show up there as one more recorded request.
        testsupport::Redirector redirector(_sim->httpUrl());
        QVERIFY(redirector.listen());
        DeploymentSettings redirected = deployment();
        redirected.payloadBaseUrl = redirector.url();
        redirected.terminalsBaseUrl = redirector.url();
        registerServices(redirected);
        login();
        // The first login has to reach the real token endpoint, or the other two clients would
        // have no credential to send. For the token client the address is therefore switched only
        // afterwards, with a new registration.
        if (client == "auth") {
            redirected.authBaseUrl = redirector.url();
            registerServices(redirected);
        }
        const qsizetype sent = _sim->requests().size();

        std::optional<int> status;
        try {
            if (client == "auth")
                awaitTask(service<AuthRestClient>().getToken(
                    _sim->credentials().authPassword, "master", "guest-screen-app"));
            else if (client == "payloads")
                awaitTask(service<PayloadsRestClient>().getPayload("123456"));
            else
                awaitTask(service<TerminalsRestClient>().getTask("task-1"));
            QFAIL("the call should fail");
        } catch (const HttpClientError& error) {
            status = error.statusCode();
        }
        // Proves that the call did go out. Without this, an unchanged count at the simulator could
        // also mean that nothing was sent.
        QCOMPARE(redirector.served(), 1);
        QCOMPARE(status, std::optional<int>(307));
        QCOMPARE(_sim->requests().size(), sent);
    }

    // Each failure kind ends in its outcome, alert and crash report.
    void failureKinds_data()
    {
        // The field column names which of the two errors the result must carry, "network" or
        // "api"; the other one must be absent.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("alert");
        QTest::newRow("connection refused") << "refused"
                                            << "network"
                                            << "Не удалось подключиться к интернету";
        QTest::newRow("no answer in time") << "hang"
                                           << "network"
                                           << "Не удалось подключиться к интернету";
        QTest::newRow("service error") << "fail"
                                       << "api"
                                       << "Try later";
        // Both this row and the next answer with status 200. A body that cannot be read as the
        // expected type ends as a network error, not as an error of the service.
        QTest::newRow("unreadable answer") << "text"
                                           << "network"
                                           << "Не удалось подключиться к интернету";
        QTest::newRow("empty answer") << "empty"
                                      << "network"
                                      << "Не удалось подключиться к интернету";
    }
    void failureKinds()
    {
        QFETCH(QString, kind);
        QFETCH(QString, field);
        QFETCH(QString, alert);
        // Listening lets the system pick a free port; closing the server then leaves a port where
        // nobody answers, so connecting is refused at once. Only the terminals address changes,
        // and the login after it still works.
        if (kind == "refused") {
            QTcpServer closed;
            closed.listen(QHostAddress::LocalHost);
            const quint16 port = closed.serverPort();
            closed.close();
            DeploymentSettings unreachable = deployment();
            unreachable.terminalsBaseUrl = QString("http://127.0.0.1:%1").arg(port);
            registerServices(unreachable);
        }
        login();
        const QString tasks = "/api/v1/tasks/*";
        if (kind == "hang")
            _sim->admin("POST", "/admin/faults", fault(tasks, "hang"));
        if (kind == "fail")
            _sim->admin("POST", "/admin/faults",
                fault(
                    tasks, "fail", 503, QJsonObject{{"error_code", "unavailable"}, {"detail", "Try later"}}));
        if (kind == "text")
            _sim->admin("POST", "/admin/faults", fault(tasks, "fail", 200, QString("not json")));
        if (kind == "empty")
            _sim->admin("POST", "/admin/faults", fault(tasks, "fail", 200));

        // The 20 second bound leaves room for the client's own 3 second limit in the "hang" case,
        // so the client ends the wait and not the test.
        Request<TaskResponse> request(service<TerminalsRestClient>().getTask("task-1"));
        const ResponseDetails<TaskResponse> details = awaitTask(request.send(), 20s);
        QCOMPARE(details.networkError.has_value(), field == "network");
        QCOMPARE(details.apiError.has_value(), field == "api");
        QCOMPARE(alertTexts(), QStringList{alert});
        QCOMPARE(_crashes->reports.size(), 1);
        if (kind == "hang")
            QCOMPARE(details.networkError->as<HttpClientError>()->kind(), HttpClientError::Kind::Timeout);
        // Compares just the first 13 characters, the method and the start of the address, because
        // the rest depends on the run.
        if (kind == "fail")
            QCOMPARE(_crashes->reports[0].message.left(13), QString("Failed GET ht"));
    }

    // Nothing logged or reported during a whole pairing-to-connect run shows a credential.
    void noCredentialLeavesTheProcess()
    {
        // Any text will do for the PIN: it is masked by its key, whatever its value.
        const QString settingsPin = "pin-86429";
        // Set before the connect call, whose answer delivers the PIN to the display.
        _sim->admin("PUT", "/admin/terminal-config",
            QJsonObject{
                {"data", QJsonObject{{"session_timeout_minutes", 240}, {"settings_pin", settingsPin}}}});
        // Starts with the secrets known beforehand; tokens are added as they are issued, because a
        // renewal brings new ones and the old ones must stay hidden too.
        QStringList secrets{
            _sim->credentials().authPassword, _sim->credentials().brokerPassword, settingsPin};
        const auto remember = [&](const AuthData& data) { secrets << data.accessToken << data.refreshToken; };
        remember(login());

        Request<RootPayload> pairing(service<PayloadsRestClient>().getPayload(newPairingCode()));
        service<ServicePayloads>().setData(awaitTask(pairing.sendForResult("Failed getPayload")));

        // A token the backend no longer accepts is renewed on the way.
        _sim->admin("POST", "/admin/tokens/expire");
        TerminalsRestClient& terminals = service<TerminalsRestClient>();
        Request<ConnectResponse> connect(
            terminals.sendConnect(ConnectData{{{"Device.os", "windows"}}}, ownTerminalId));
        const ConnectResponse connected = awaitTask(connect.sendForResult("Failed terminals connect"));
        // Has to come after the connect call, which met the expired token and renewed it; taken
        // earlier, it would add the first token pair again.
        remember(*service<ServiceAuth>().authData());
        // Makes sure that the secrets really passed through the process, so that not finding them
        // later means they were masked and not merely absent.
        QCOMPARE(connected.rabbitMqConfig.password, _sim->credentials().brokerPassword);
        QCOMPARE(connected.config.data->settingsPin, std::optional<QString>(settingsPin));

        const Connection pos = service<ServicePayloads>().data()->payload.connection;
        Request<TaskResponse> subscribe(terminals.sendTask(pos.componentName,
            TaskData::guestScreenSubscribe(ownTerminalId, "", "guest-screen-app"), pos.terminalId));
        awaitTask(subscribe.sendForResult("Failed terminals connect"));

        // Failures are reported with their requests, headers included.
        _sim->admin(
            "POST", "/admin/faults", fault("/api/v1/tasks/*", "fail", 500, QJsonObject{{"detail", "x"}}));
        Request<TaskResponse> failing(terminals.getTask("task-1"));
        awaitTask(failing.send());
        // The second failure takes the other way through the code: an expired token whose renewal
        // the provider refuses, so the token request with its password is part of the failure.
        _sim->admin("POST", "/admin/tokens/expire");
        _sim->admin(
            "POST", "/admin/faults", fault(tokenPath, "fail", 401, QJsonObject{{"error", "invalid_grant"}}));
        Request<TaskResponse> rejected(terminals.getTask("task-2"));
        awaitTask(rejected.send());

        QVERIFY(_crashes->reports.size() >= 2);
        // Shows that masking took place. An empty log would pass the search below as well.
        QVERIFY(_log->contains("********"));
        const QString logged = _log->text();
        const QString reported = _crashes->allText();
        for (const QString& secret : secrets) {
            // Every text contains the empty one, so an empty secret would fail the next checks
            // with a misleading message.
            QVERIFY(!secret.isEmpty());
            QVERIFY2(!logged.contains(secret), qPrintable("logged: " + secret));
            QVERIFY2(!reported.contains(secret), qPrintable("reported: " + secret));
        }
    }
};

// The core application is enough, since alerts are read as model rows and nothing is drawn. The
// moc include below is needed because the class with Q_OBJECT is defined in a source file.
GS_TEST_MAIN(TestBackendSimulator)
#include "tst_backend_simulator.moc"
