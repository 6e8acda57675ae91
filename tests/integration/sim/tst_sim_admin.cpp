// The simulator's admin API: fault rules, the list of received requests and the reset.

#include "SimClient.h"
#include "TestMain.h"

#include <QTest>

using testsupport::HttpResult;
using testsupport::SimulatorProcess;

// Fault rules are written as plain string literals: moc would read "/*" inside a raw string literal as
// the start of a comment.
namespace {
// Drives a running simulator through its HTTP admin API and checks the effect on ordinary service
// calls. A test sets state with admin requests, makes service calls through one shared client,
// then reads the outcome back from the admin lists. One process serves the whole class, so init()
// resets it, takes a token and empties the request list, in that order. The list sizes and indexes
// expected below count on that clean start.
const QString unknownTask = QStringLiteral("/api/v1/tasks/unknown"); // answers 404 when nothing interferes
} // namespace

// Qt Test runs init() before each data row as well as before each plain test, so a rule that one
// row leaves unused is gone before the next row starts.
class TestSimAdmin : public QObject {
    Q_OBJECT

    SimulatorProcess _sim{SimulatorProcess::Options{false, {}}};
    // Declared after _sim because members are destroyed in reverse order: the client goes before
    // the process it was built on.
    std::unique_ptr<SimClient> _client;

    // Returns the id of the new rule, or the negated HTTP status when the rule is refused: a 400
    // gives -400. A 200 answer without a numeric id gives 0, so a caller only has to check for a
    // value above 0.
    int addFault(const QByteArray& rule)
    {
        const HttpResult result = _sim.admin("POST", QStringLiteral("/admin/faults"), rule);
        return result.status == 200 ? result.object().value(QStringLiteral("id")).toInt() : -result.status;
    }

    // Returns as soon as the request is queued, without waiting for the answer, so that a test can
    // look at a call while it is still open. The caller has to wait for the reply itself.
    QNetworkReply* startGet(const QString& path)
    {
        QNetworkRequest request(_sim.httpUrl(path));
        request.setRawHeader("Authorization", _client->bearer());
        return _client->network().get(request);
    }

private slots:
    // The assignment inside QVERIFY is intended: a null client fails the check, and Qt Test then
    // runs none of the test functions.
    void initTestCase() { QVERIFY(_client = SimClient::started(_sim)); }

    void init()
    {
        // The reset has to come before the grant, because it invalidates the tokens issued so far.
        // A token taken earlier would get 401.
        _client->resetSimulator();
        _client->bearer(); // the grant is a recorded request: take it before each test looks at the list
        // Removes the grant just made from the list, so that tests can count from zero;
        // recordsWhatWasSent() expects exactly three entries.
        QCOMPARE(_sim.admin("DELETE", QStringLiteral("/admin/requests")).status, 200);
    }

    // --- fault rules ---

    void failAnswersTheGivenStatusAndBody_data()
    {
        // The body column is raw JSON pasted into the rule, the answer column holds the bytes
        // expected back. A JSON object comes back as the same text, while a JSON string comes back
        // without its quotes and as text/plain.
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("JSON body") << QByteArray("{\"error_code\":\"busy\",\"detail\":\"Повторите позже\"}")
                                   << QByteArray("application/json")
                                   << QByteArray("{\"error_code\":\"busy\",\"detail\":\"Повторите позже\"}");
        QTest::newRow("text body") << QByteArray("\"entry too far behind\"")
                                   << QByteArray("text/plain; charset=utf-8")
                                   << QByteArray("entry too far behind");
        // An empty body makes the test leave the member out of the rule; the answer is then
        // expected to have neither a body nor a Content-Type.
        QTest::newRow("no body") << QByteArray() << QByteArray() << QByteArray();
    }
    void failAnswersTheGivenStatusAndBody()
    {
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, answer);
        QByteArray rule = "{\"path\":\"/api/v1/tasks/*\",\"mode\":\"fail\",\"status\":503";
        // The rule is still an open object here, so both branches must supply the closing brace.
        // The text row ends in "status":503,"body":"entry too far behind"}.
        rule += body.isEmpty() ? QByteArray("}") : ",\"body\":" + body + "}";
        QVERIFY(addFault(rule) > 0);

        const HttpResult failed = _client->send("GET", unknownTask);
        QCOMPARE(failed.status, 503);
        QCOMPARE(failed.body, answer);
        QCOMPARE(failed.header("Content-Type"), contentType);
        QCOMPARE(_client->send("GET", unknownTask).status, 404); // count 1: used up
    }

    // A failure comes before authentication, as an outage in front of the service would.
    void failComesBeforeAuthentication()
    {
        QVERIFY(addFault("{\"path\":\"/api/v1/tasks/*\",\"mode\":\"fail\",\"status\":502}") > 0);
        // The empty last argument takes the place of the client's token. The rule answers this
        // call with 502 and is then used up, so the same call next reaches the token check and
        // gets 401.
        QCOMPARE(_client->send("GET", unknownTask, {}, {}, QByteArray()).status, 502);
        QCOMPARE(_client->send("GET", unknownTask, {}, {}, QByteArray()).status, 401);
    }

    void rulesMatchPathPatternAndMethod_data()
    {
        // The rule column holds only the members that select calls; the test adds the braces, the
        // mode and the status.
        QTest::addColumn<QByteArray>("rule");
        QTest::addColumn<QByteArray>("verb");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("applies");
        const QString connect = QStringLiteral("/api/v1/terminals/t-1/components/guest-screen-app/connect");
        QTest::newRow("exact path") << QByteArray("\"path\":\"/api/v1/tasks/unknown\"") << QByteArray("GET")
                                    << unknownTask << true;
        QTest::newRow("star within a segment")
            << QByteArray("\"path\":\"/api/v1/terminals/*/components/*/connect\"") << QByteArray("PUT")
            << connect << true;
        // A single star would have to cover "t-1/components/guest-screen-app" here, which spans
        // three segments, so the rule must not apply.
        QTest::newRow("star does not cross a slash") << QByteArray("\"path\":\"/api/v1/terminals/*/connect\"")
                                                     << QByteArray("PUT") << connect << false;
        QTest::newRow("double star crosses slashes")
            << QByteArray("\"path\":\"/api/**\"") << QByteArray("PUT") << connect << true;
        QTest::newRow("other path") << QByteArray("\"path\":\"/api/v1/payload/*\"") << QByteArray("GET")
                                    << unknownTask << false;
        // The rule says "get" while the call is sent as GET: the method is matched without regard
        // to case.
        QTest::newRow("method matches") << QByteArray("\"path\":\"/api/**\",\"method\":\"get\"")
                                        << QByteArray("GET") << unknownTask << true;
        QTest::newRow("other method") << QByteArray("\"path\":\"/api/**\",\"method\":\"PUT\"")
                                      << QByteArray("GET") << unknownTask << false;
        // Pattern and path both keep %2F, so "ab%2Fcd" counts as one segment. If the path were
        // decoded before matching, it would become "ab/cd" and the pattern would no longer fit.
        QTest::newRow("encoded segment matched as sent")
            << QByteArray("\"path\":\"/api/v1/payload/ab%2Fcd\"") << QByteArray("GET")
            << QStringLiteral("/api/v1/payload/ab%2Fcd") << true;
    }
    void rulesMatchPathPatternAndMethod()
    {
        QFETCH(QByteArray, rule);
        QFETCH(QByteArray, verb);
        QFETCH(QString, path);
        QFETCH(bool, applies);
        // Status 418 marks an answer that came from the rule; the test takes any other status as a
        // sign that the call went past it.
        QVERIFY(addFault("{" + rule + ",\"mode\":\"fail\",\"status\":418}") > 0);
        const HttpResult result = _client->sendJson(verb, path, Json{{"attributes", Json::array()}});
        QCOMPARE(result.status == 418, applies);
        // The rule has no count, so it serves one call. If it applied, it has left the list (size
        // 0); if it did not, it must still be there (size 1), because a call that does not match
        // must not use it up.
        QCOMPARE(_sim.admin("GET", QStringLiteral("/admin/faults")).array().size(), applies ? 0 : 1);
    }

    // Both rules match the task path. The first answers two calls with 500, then the second
    // answers one with 503, then the service itself answers 404. Calls taken by the first rule do
    // not use up the second.
    void countAndOrderOfRules()
    {
        QVERIFY(addFault("{\"path\":\"/api/**\",\"mode\":\"fail\",\"status\":500,\"count\":2}") > 0);
        QVERIFY(addFault("{\"path\":\"/api/v1/tasks/*\",\"mode\":\"fail\",\"status\":503}") > 0);
        QCOMPARE(_client->send("GET", unknownTask).status, 500); // the oldest matching rule first
        // The list shows the uses that are left, not the count first given: 2 - 1 = 1.
        QCOMPARE(
            _sim.admin("GET", QStringLiteral("/admin/faults")).array()[0][QStringLiteral("count")].toInt(),
            1);
        QCOMPARE(_client->send("GET", unknownTask).status, 500);
        QCOMPARE(_client->send("GET", unknownTask).status, 503);
        QCOMPARE(_client->send("GET", unknownTask).status, 404);
        QCOMPARE(_sim.admin("GET", QStringLiteral("/admin/faults")).array().size(), 0);

        // A count of 5 keeps this rule far from used up, so the 404 below can only come from the
        // deletion. The rule also shows that "status" may be left out in fail mode.
        QVERIFY(addFault("{\"path\":\"/api/**\",\"mode\":\"fail\",\"count\":5}") > 0);
        QCOMPARE(_sim.admin("DELETE", QStringLiteral("/admin/faults")).status, 200);
        QCOMPARE(_client->send("GET", unknownTask).status, 404);
    }

    void malformedRulesAreRefused_data()
    {
        QTest::addColumn<QByteArray>("rule");
        QTest::newRow("no path") << QByteArray("{\"mode\":\"fail\"}");
        QTest::newRow("no mode") << QByteArray("{\"path\":\"/api/**\"}");
        QTest::newRow("unknown mode") << QByteArray("{\"path\":\"/api/**\",\"mode\":\"drop\"}");
        QTest::newRow("count 0") << QByteArray("{\"path\":\"/api/**\",\"mode\":\"fail\",\"count\":0}");
        // 299 lies in the range of success codes but has no assigned meaning, so a plain range
        // check would let it through.
        QTest::newRow("status unknown to HTTP")
            << QByteArray("{\"path\":\"/api/**\",\"mode\":\"fail\",\"status\":299}");
        QTest::newRow("negative delay")
            << QByteArray("{\"path\":\"/api/**\",\"mode\":\"delay\",\"delay_ms\":-1}");
        QTest::newRow("path not text") << QByteArray("{\"path\":5,\"mode\":\"fail\"}");
        QTest::newRow("not JSON") << QByteArray("path=/api");
        // This is valid JSON, but a rule has to be an object.
        QTest::newRow("list") << QByteArray("[]");
    }
    void malformedRulesAreRefused()
    {
        QFETCH(QByteArray, rule);
        // Posted directly and not through addFault(), which would keep only the status and drop
        // the error text checked below.
        const HttpResult result = _sim.admin("POST", QStringLiteral("/admin/faults"), rule);
        QCOMPARE(result.status, 400);
        QVERIFY(!result.object().value(QStringLiteral("error")).toString().isEmpty());
        // A refused rule must leave nothing behind in the list, which was empty after the reset in
        // init().
        QCOMPARE(_sim.admin("GET", QStringLiteral("/admin/faults")).array().size(), 0);
    }

    void hangingCallGetsNoAnswerUntilReset()
    {
        QVERIFY(addFault("{\"path\":\"/api/v1/tasks/*\",\"mode\":\"hang\"}") > 0);
        QNetworkReply* hanging = startGet(unknownTask);
        // Runs the event loop so that the request really goes out and an early answer could
        // arrive. Without this wait the reply would be unfinished simply because nothing had been
        // sent yet.
        QTest::qWait(700);
        QVERIFY(!hanging->isFinished());
        QCOMPARE(_client->send("GET", unknownTask).status, 404); // the rule is used up; others are served

        // The hanging call is recorded although it has no answer yet, and it comes first because
        // it arrived first. The second entry is the call that got 404.
        const QJsonArray recorded = _sim.requests(QStringLiteral("/api/v1/tasks/*"));
        QCOMPARE(recorded.size(), 2);
        QCOMPARE(recorded[0][QStringLiteral("fault")].toString(), QStringLiteral("hang"));
        // A missing member would be Undefined in Qt, for which isNull() is false. The status
        // member therefore has to be present and hold null.
        QVERIFY(recorded[0][QStringLiteral("status")].isNull());

        // The reset closes the connection; the client may then resend the call, which the reset state
        // refuses (its token is gone). Either way the call no longer hangs.
        QCOMPARE(_sim.admin("POST", QStringLiteral("/admin/reset")).status, 200);
        const HttpResult dropped = testsupport::waitForReply(hanging, std::chrono::seconds(5));
        // Qt reports OperationCanceledError for a reply that was aborted on the client's side, so
        // this check demands that the call ended for another reason.
        QVERIFY(dropped.error != QNetworkReply::OperationCanceledError);
        // A 404 would mean that the call had passed the token check and been served after all.
        QVERIFY(dropped.status != 404);
    }

    void delayedCallIsHandledAtOnceAndAnsweredLater()
    {
        // The delay must stay well above the 500 ms waited below, or the answer could arrive
        // before the test looks for the open call.
        QVERIFY(addFault("{\"path\":\"/api/v1/terminals/**\",\"mode\":\"delay\",\"delay_ms\":1500}") > 0);
        QNetworkRequest request(_sim.httpUrl(QStringLiteral("/api/v1/terminals/t-1/components/c/tasks")));
        request.setRawHeader("Authorization", _client->bearer());
        request.setRawHeader("Content-Type", "application/json");
        QNetworkReply* delayed = _client->network().post(request,
            R"({"method":"guest_screen_ping","relative_expiration":60,)"
            R"("payload":{"terminal_id":"","device_name":"","component_key":""}})");
        QTest::qWait(500);
        QVERIFY(!delayed->isFinished());
        // The task is already listed after 500 ms, while the answer is due only after 1500 ms: the
        // delay holds back the answer and not the work.
        QCOMPARE(_sim.admin("GET", QStringLiteral("/admin/tasks")).array().size(), 1);

        // This wait has to cover the second or so that remains of the delay.
        const HttpResult answered = testsupport::waitForReply(delayed);
        QCOMPARE(answered.status, 200);
        QCOMPARE(answered.object().value(QStringLiteral("method")).toString(),
            QStringLiteral("guest_screen_ping"));
        QCOMPARE(
            _sim.requests(QStringLiteral("/api/v1/terminals/**"))[0][QStringLiteral("status")].toInt(), 200);
    }

    // --- recorded requests ---

    void recordsWhatWasSent()
    {
        // Three recorded calls follow in a fixed order, GET, POST and PUT, and the indexes 0 to 2
        // further down rely on it. Each is finished before the next starts.
        QNetworkRequest request(_sim.httpUrl(QStringLiteral("/api/v1/payload/ab%2Fcd?lang=ru")));
        request.setRawHeader("Authorization", _client->bearer());
        request.setRawHeader("X-Trace", "one");
        testsupport::waitForReply(_client->network().get(request));
        _client->sendJson("POST", QStringLiteral("/api/v1/terminals/t-1/components/c/tasks"),
            Json{{"method", "guest_screen_ping"}, {"relative_expiration", 60},
                {"payload", {{"terminal_id", ""}, {"device_name", ""}, {"component_key", ""}}}});
        // The simulator chooses the task id, so it is read back from the task list, which holds
        // just the task created above.
        const QString taskId = QString::fromStdString(
            SimClient::parse(_sim.admin("GET", QStringLiteral("/admin/tasks")).body)[0]["id"]);
        _client->completeTask(taskId, "1", "{}");
        _sim.admin("GET", QStringLiteral("/admin/faults")); // admin calls are not recorded

        const QJsonArray all = _sim.requests();
        QCOMPARE(all.size(), 3);
        // Only the order of the numbers is checked. Their starting value is left open, so clearing
        // the list need not restart them.
        QVERIFY(all[0][QStringLiteral("seq")].toInt() < all[1][QStringLiteral("seq")].toInt());

        const QJsonObject get = all[0].toObject();
        QCOMPARE(get[QStringLiteral("method")].toString(), QStringLiteral("GET"));
        // The path keeps its percent encoding, and the query is stored apart from it without the
        // question mark.
        QCOMPARE(get[QStringLiteral("path")].toString(), QStringLiteral("/api/v1/payload/ab%2Fcd"));
        QCOMPARE(get[QStringLiteral("query")].toString(), QStringLiteral("lang=ru"));
        QCOMPARE(get[QStringLiteral("port")].toString(), QStringLiteral("http"));
        // Header names are recorded in lower case, so X-Trace has to be looked up as x-trace.
        QCOMPARE(get[QStringLiteral("headers")][QStringLiteral("x-trace")].toString(), QStringLiteral("one"));
        QCOMPARE(get[QStringLiteral("headers")][QStringLiteral("authorization")].toString(),
            QString::fromUtf8(_client->bearer()));
        QCOMPARE(get[QStringLiteral("status")].toInt(), 404);
        // These three members must be present with the value null, as isNull() is false for an
        // absent one.
        QVERIFY(get[QStringLiteral("fault")].isNull());
        QVERIFY(get[QStringLiteral("json")].isNull());
        QVERIFY(get[QStringLiteral("form")].isNull());

        const QJsonObject post = all[1].toObject();
        QCOMPARE(post[QStringLiteral("json")][QStringLiteral("relative_expiration")].toInt(), 60);
        // The body is kept as the text that was sent. The comparison needs Json to preserve
        // insertion order: sorted by name, "payload" would come before "relative_expiration".
        QCOMPARE(post[QStringLiteral("body")].toString(),
            QStringLiteral(R"({"method":"guest_screen_ping","relative_expiration":60,)"
                           R"("payload":{"terminal_id":"","device_name":"","component_key":""}})"));

        const QJsonArray form = all[2][QStringLiteral("form")].toArray();
        QCOMPARE(form.size(), 2);
        QCOMPARE(form[0][QStringLiteral("name")].toString(), QStringLiteral("status"));
        QCOMPARE(form[0][QStringLiteral("value")].toString(), QStringLiteral("1"));
        QCOMPARE(form[1][QStringLiteral("name")].toString(), QStringLiteral("result"));
        QCOMPARE(form[1][QStringLiteral("value")].toString(), QStringLiteral("{}"));
        // A plain form field has no filename member at all, rather than an empty one.
        QVERIFY(!form[0].toObject().contains(QStringLiteral("filename")));

        QCOMPARE(_sim.requests(QStringLiteral("/api/v1/tasks/*"), "PUT").size(), 1);
        QCOMPARE(_sim.requests(QStringLiteral("/api/v1/tasks/*"), "GET").size(), 0);
        // An empty path pattern puts no limit on the path, and the verb is matched without regard
        // to case.
        QCOMPARE(_sim.requests({}, "post").size(), 1);
        QCOMPARE(_sim.admin("DELETE", QStringLiteral("/admin/requests")).status, 200);
        QCOMPARE(_sim.requests().size(), 0);
    }

    void resetForgetsEverything()
    {
        // The calls up to the reset each put one kind of state in place: a pairing code, a
        // terminal configuration, a subscribe mode, a task and a fault rule. The checks after the
        // reset look for them one by one.
        const HttpResult code
            = _sim.admin("POST", QStringLiteral("/admin/pairing-codes"), QByteArray("{\"code\":\"777\"}"));
        QCOMPARE(code.status, 200);
        QCOMPARE(_sim.admin("PUT", QStringLiteral("/admin/terminal-config"), QByteArray("{}")).status, 200);
        QCOMPARE(_sim.admin("PUT", QStringLiteral("/admin/pos/subscribe"), QByteArray("{\"mode\":\"fail\"}"))
                     .status,
            200);
        _client->sendJson("POST", QStringLiteral("/api/v1/terminals/t-1/components/c/tasks"),
            Json{{"method", "guest_screen_ping"}, {"relative_expiration", 60},
                {"payload", {{"terminal_id", ""}, {"device_name", ""}, {"component_key", ""}}}});
        // No call in this test uses this path, so the rule is still waiting when the reset comes
        // and its absence afterwards means something.
        QVERIFY(addFault("{\"path\":\"/nowhere\",\"mode\":\"fail\"}") > 0);
        const QByteArray oldBearer = _client->bearer();

        QCOMPARE(_sim.admin("POST", QStringLiteral("/admin/reset")).status, 200);
        // Has to be checked before the service calls below, which would be recorded again.
        QCOMPARE(_sim.requests().size(), 0);
        QCOMPARE(_sim.admin("GET", QStringLiteral("/admin/faults")).array().size(), 0);
        QCOMPARE(_sim.admin("GET", QStringLiteral("/admin/tasks")).array().size(), 0);
        QCOMPARE(_sim.admin("GET", QStringLiteral("/admin/pos"))
                     .object()[QStringLiteral("subscribe")][QStringLiteral("mode")]
                     .toString(),
            QStringLiteral("complete"));
        // The old token is passed explicitly, so that the 401 is certain to concern the token
        // issued before the reset.
        QCOMPARE(_client->send("GET", unknownTask, {}, {}, oldBearer).status, 401);
        // Without a new token the next call would get 401, which says nothing about the pairing
        // code. With one, 404 shows that code 777 is gone.
        _client->forgetToken();
        QCOMPARE(_client->send("GET", QStringLiteral("/api/v1/payload/777")).status, 404);
        const Json connect = SimClient::parse(
            _client
                ->sendJson("PUT", QStringLiteral("/api/v1/terminals/t/components/guest-screen-app/connect"),
                    Json{{"attributes", Json::array()}})
                .body);
        // The configuration was replaced by an empty object above, so finding "data" again shows
        // that the default is back.
        QVERIFY(connect["config"].contains("data"));
        QCOMPARE(connect["number"].get<int>(), 1);
    }

    void unknownCallsAre404()
    {
        QCOMPARE(_sim.admin("GET", QStringLiteral("/admin/nothing")).status, 404);
        const HttpResult service = _client->send("GET", QStringLiteral("/api/v2/anything"));
        QCOMPARE(service.status, 404);
        QCOMPARE(
            service.object().value(QStringLiteral("error_code")).toString(), QStringLiteral("not_found"));
        // The path is known but not for this method, so the answer is 405 and not the 404 that a
        // GET gets here.
        QCOMPARE(_client->send("DELETE", unknownTask).status, 405);
    }
};

// The class is defined in a source file, so the moc output for Q_OBJECT has to be included after
// it.
GS_TEST_MAIN(TestSimAdmin)
#include "tst_sim_admin.moc"
