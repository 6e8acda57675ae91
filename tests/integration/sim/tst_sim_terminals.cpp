// The simulator's pairing and terminals services and its simulated POS, as the display meets them.

#include "SimClient.h"
#include "TestMain.h"

#include <QTest>

using testsupport::HttpResult;
using testsupport::SimulatorProcess;

namespace {
// Plays the display against a running simulator: it redeems pairing codes, connects as a
// component, creates, reads and completes tasks, and subscribes to the simulated POS. Requests on
// the /api/v1 paths go through the client, while admin calls on the process arrange the situation
// or look at the outcome. The POS terminal and component that subscriptions address are not fixed
// here but read from an issued pairing code. Answers are often compared as whole serialised text,
// so key order and untouched fields count too.
const QString displayId = QStringLiteral("0b9f4f3e-2c59-4a8e-9a3b-1f6e2d7c8a90");
const QString displayComponent = QStringLiteral("guest-screen-app");
// Defined after displayId because it is built from it: namespace-scope objects of one source file
// are initialised in the order they are defined.
const QString connectPath
    = QStringLiteral("/api/v1/terminals/%1/components/guest-screen-app/connect").arg(displayId);

// Describes the subscriber, not the addressee: the task goes to the POS terminal, while these
// three values say who wants the context and turn up again in the POS's subscriber list.
Json subscribePayload()
{
    return Json{{"terminal_id", displayId.toStdString()}, {"device_name", "Киоск у кассы"},
        {"component_key", "guest-screen-app"}};
}

// The nested braces build a list of two key/value objects. The simulator echoes the list on
// connect, so tests call this again to get the expected value.
Json connectBody()
{
    return Json{{"attributes",
        {{{"key", "Device.os"}, {"value", "windows"}},
            {{"key", "Device.DeviceGuid"}, {"value", displayId.toStdString()}}}}};
}
} // namespace

// One simulator and one client serve all tests. Codes, tasks, subscribers and overridden settings
// live in the simulator process, so each test arranges what it needs after the reset in init.
class TestSimTerminals : public QObject {
    Q_OBJECT

    SimulatorProcess _sim{SimulatorProcess::Options{false, {}}};
    // Null until initTestCase succeeds; Qt Test runs no test function after a failure there.
    std::unique_ptr<SimClient> _client;

    // Answers {"code", "seconds_left", "payload"}; null when the admin call failed.
    Json issueCode(const QJsonObject& request = {})
    {
        // The request holds overrides only; the default empty object asks for a code with the
        // simulator's own values.
        const HttpResult result = _sim.admin("POST", QStringLiteral("/admin/pairing-codes"), request);
        return result.status == 200 ? SimClient::parse(result.body) : Json();
    }

    // QCOMPARE returns from this helper alone: a refused setting marks the test as failed, but the
    // calling test goes on to its next line.
    void setSubscribeMode(const QJsonObject& settings)
    {
        QCOMPARE(_sim.admin("PUT", QStringLiteral("/admin/pos/subscribe"), settings).status, 200);
    }

    // Reads the task once a second (as the display polls) until it is no longer in process.
    Json pollUntilFinished(const QString& taskId, int attempts = 10)
    {
        Json task = _client->getTask(taskId);
        // Ten attempts of 200 ms each give up after roughly two seconds. The last task read is
        // returned even if its status is still 0, so callers have to check the status themselves.
        for (int i = 0; i < attempts && task["status"] == 0; ++i) {
            QTest::qWait(200);
            task = _client->getTask(taskId);
        }
        return task;
    }

    // The simulated POS terminal's id and its plug-in's component, as a pairing code names them.
    QString posTerminalId() { return SimClient::text(issueCode()["payload"]["connection"]["terminal_id"]); }
    // Each call issues a pairing code of its own and keeps only the name from it.
    QString posComponent() { return SimClient::text(issueCode()["payload"]["connection"]["component_name"]); }

private slots:
    void initTestCase() { QVERIFY(_client = SimClient::started(_sim)); }

    // Without this, a broker, terminal configuration, context or subscribe mode set by one test
    // would reach the next, as would its open tasks.
    void init() { _client->resetSimulator(); }

    // --- pairing ---

    void pairingCodeGivesPayloadInWireOrder()
    {
        // Only the two names are overridden; the checks at the end of the test rely on the address
        // not being among the overrides.
        const Json issued = issueCode({{"restaurant", QJsonObject{{"name", "Бистро «Лето»"}}},
            {"terminal", QJsonObject{{"name", "Касса 2"}}}});
        const QString code = SimClient::text(issued["code"]);
        QVERIFY(!code.isEmpty());

        const HttpResult result = _client->send("GET", QStringLiteral("/api/v1/payload/") + code);
        QCOMPARE(result.status, 200);
        const Json root = SimClient::parse(result.body);
        // The key lists are compared in order, so a moved field fails just like a missing or an
        // additional one.
        QCOMPARE(SimClient::keys(root), QStringList({"seconds_left", "payload"}));
        QVERIFY(root["seconds_left"].is_number_integer());
        // The remaining time is a whole number of seconds that counts down, so a range is checked
        // instead of an exact value.
        QVERIFY(root["seconds_left"] > 0 && root["seconds_left"] <= 600);
        const Json& payload = root["payload"];
        QCOMPARE(SimClient::keys(payload), QStringList({"connection", "terminal_info"}));
        QCOMPARE(SimClient::keys(payload["connection"]), QStringList({"terminal_id", "component_name"}));
        QCOMPARE(SimClient::keys(payload["terminal_info"]),
            QStringList({"terminal", "terminal_group", "restaurant"}));
        QCOMPARE(SimClient::keys(payload["terminal_info"]["terminal"]), QStringList({"id", "name"}));
        QCOMPARE(SimClient::keys(payload["terminal_info"]["terminal_group"]), QStringList({"id", "name"}));
        QCOMPARE(SimClient::keys(payload["terminal_info"]["restaurant"]),
            QStringList({"name", "company_name", "address"}));
        // Overridden fields change, the others keep the simulated terminal's values.
        QCOMPARE(
            SimClient::text(payload["terminal_info"]["restaurant"]["name"]), QStringLiteral("Бистро «Лето»"));
        QCOMPARE(SimClient::text(payload["terminal_info"]["terminal"]["name"]), QStringLiteral("Касса 2"));
        QVERIFY(!payload["terminal_info"]["restaurant"]["address"].get<std::string>().empty());
        QVERIFY(!payload["connection"]["component_name"].get<std::string>().empty());
        // The admin answer and the display's answer carry the same payload, which is why
        // posTerminalId and posComponent can read theirs from the admin side alone.
        QCOMPARE(SimClient::text(payload), SimClient::text(issued["payload"]));
    }

    // Two of the rows expect 200 in spite of the name: they show which spellings of a path still
    // reach an issued code.
    void unknownOrExpiredCodesAre404_data()
    {
        QTest::addColumn<QString>("issuedCode");
        QTest::addColumn<int>("lifetime");
        QTest::addColumn<QString>("requestedPath");
        QTest::addColumn<int>("status");
        QTest::newRow("never issued") << "111111" << 600 << "/api/v1/payload/222222" << 404;
        QTest::newRow("expired") << "333333" << 1 << "/api/v1/payload/333333" << 404;
        // The code itself contains a slash; %2F keeps it inside one path segment and is decoded to
        // "ab/cd" for the lookup.
        QTest::newRow("slash sent encoded") << "ab/cd" << 600 << "/api/v1/payload/ab%2Fcd" << 200;
        QTest::newRow("slash sent raw is two segments") << "ab/cd" << 600 << "/api/v1/payload/ab/cd" << 404;
        // Spaces belong to the code, also at its start and end: "%2012%2034%20" decodes to " 12 34
        // " and is not trimmed.
        QTest::newRow("code with spaces") << " 12 34 " << 600 << "/api/v1/payload/%2012%2034%20" << 200;
    }
    void unknownOrExpiredCodesAre404()
    {
        QFETCH(QString, issuedCode);
        QFETCH(int, lifetime);
        QFETCH(QString, requestedPath);
        QFETCH(int, status);
        // Makes sure the code was really issued; otherwise the rows that expect 404 would pass for
        // the wrong reason.
        QVERIFY(!issueCode({{"code", issuedCode}, {"lifetime_s", lifetime}}).is_null());
        // Lifetimes are in seconds, so 1100 ms outlasts the one-second code with a little margin.
        // The 600-second rows need no wait.
        if (lifetime == 1)
            QTest::qWait(1100);
        const HttpResult result = _client->send("GET", requestedPath);
        QCOMPARE(result.status, status);
        // A refusal must also explain itself with a non-empty detail text.
        if (status == 404)
            QVERIFY(!result.object().value(QStringLiteral("detail")).toString().isEmpty());
    }

    // --- connect ---

    void connectAnswersBrokerAccountAndConfig()
    {
        const HttpResult result = _client->sendJson("PUT", connectPath, connectBody());
        QCOMPARE(result.status, 200);
        const Json answer = SimClient::parse(result.body);
        QCOMPARE(SimClient::keys(answer),
            QStringList({"id", "number", "rabbit_mq_config", "config", "attributes", "tasks"}));
        QVERIFY(answer["id"].is_string());
        QVERIFY(answer["number"].is_number_integer());
        const Json& broker = answer["rabbit_mq_config"];
        QCOMPARE(SimClient::keys(broker), QStringList({"user", "password", "vhost", "host", "port"}));
        // Every broker field is a string, the port included: it is "5672" and not the number.
        for (const auto& [key, value] : broker.items())
            QVERIFY2(value.is_string(), key.c_str());
        // The password comes from the credentials of this simulator process, so it is compared
        // with them and not with a constant.
        QCOMPARE(SimClient::text(broker["password"]), _sim.credentials().brokerPassword);
        QCOMPARE(SimClient::text(broker["port"]), QStringLiteral("5672"));
        QCOMPARE(SimClient::keys(answer["config"]["data"]),
            QStringList({"session_timeout_minutes", "settings_pin"}));
        QVERIFY(answer["config"]["data"]["session_timeout_minutes"].is_number_integer());
        QVERIFY(answer["config"]["data"]["settings_pin"].is_string());
        // The attributes come back exactly as they were sent, with their order kept.
        QCOMPARE(SimClient::text(answer["attributes"]), SimClient::text(connectBody()["attributes"]));
        // No task has been created since the reset, so the list is present but empty.
        QCOMPARE(SimClient::text(answer["tasks"]), QStringLiteral("[]"));

        // The same component keeps its connection; another terminal gets the next number.
        const Json again = SimClient::parse(
            _client->sendJson("PUT", connectPath, Json{{"attributes", Json::array()}}).body);
        QCOMPARE(SimClient::text(again["id"]), SimClient::text(answer["id"]));
        // The empty list replaces the attributes of the first connect; they are not merged.
        QCOMPARE(SimClient::text(again["attributes"]), QStringLiteral("[]"));
        const Json other = SimClient::parse(
            _client
                ->sendJson("PUT",
                    QStringLiteral("/api/v1/terminals/other/components/guest-screen-app/connect"),
                    connectBody())
                .body);
        // The repeated connect in between used up no number, so the new terminal follows the first
        // directly: if that got 5, this one gets 6.
        QCOMPARE(other["number"].get<int>(), answer["number"].get<int>() + 1);
    }

    // Partial configurations must reach the display as they are, with no defaults filled in, and
    // empty data must stay distinct from null and from absent data.
    void connectSendsConfigAsSet_data()
    {
        QTest::addColumn<QByteArray>("config");
        QTest::newRow("no data") << QByteArray("{}");
        QTest::newRow("empty data") << QByteArray(R"({"data":{}})");
        QTest::newRow("null data") << QByteArray(R"({"data":null})");
        QTest::newRow("time-out only") << QByteArray(R"({"data":{"session_timeout_minutes":10}})");
        QTest::newRow("pin only") << QByteArray(R"({"data":{"settings_pin":"0420"}})");
    }
    void connectSendsConfigAsSet()
    {
        QFETCH(QByteArray, config);
        QCOMPARE(_sim.admin("PUT", QStringLiteral("/admin/terminal-config"), config).status, 200);
        const Json answer = SimClient::parse(_client->sendJson("PUT", connectPath, connectBody()).body);
        // The whole serialised text is compared, which is why the rows are written without spaces.
        QCOMPARE(SimClient::text(answer["config"]), QString::fromUtf8(config));
    }

    void brokerFieldsCanBeOverridden()
    {
        // The override names two fields; the host, which it leaves out, must keep its value.
        QCOMPARE(_sim.admin("PUT", QStringLiteral("/admin/broker"),
                         QJsonObject{{"port", "5673"}, {"password", "другой"}})
                     .status,
            200);
        Json broker
            = SimClient::parse(_client->sendJson("PUT", connectPath, connectBody()).body)["rabbit_mq_config"];
        QCOMPARE(SimClient::text(broker["port"]), QStringLiteral("5673"));
        QCOMPARE(SimClient::text(broker["password"]), QStringLiteral("другой"));
        QCOMPARE(SimClient::text(broker["host"]), QStringLiteral("127.0.0.1"));

        // The port is refused as a number because broker fields are strings, the type connect
        // sends them in.
        QCOMPARE(_sim.admin("PUT", QStringLiteral("/admin/broker"), QJsonObject{{"port", 5673}}).status, 400);
        // Resets in the middle of the test to show that a reset also drops broker overrides.
        _client->resetSimulator();
        broker
            = SimClient::parse(_client->sendJson("PUT", connectPath, connectBody()).body)["rabbit_mq_config"];
        QCOMPARE(SimClient::text(broker["port"]), QStringLiteral("5672"));
    }

    // The expected status separates two faults: 415 for a body of the wrong content type, 422 for
    // a JSON body whose content or addressed component does not fit.
    void malformedBodiesAreRefused_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        const QString tasks
            = QStringLiteral("/api/v1/terminals/%1/components/guest-screen-app/tasks").arg(displayId);
        const QByteArray json = "application/json";
        // The content type is judged before the body: the same "{}" gives 415 here and 422 as JSON
        // in the row without attributes.
        QTest::newRow("connect as text")
            << connectPath << QByteArray("text/plain") << QByteArray("{}") << 415;
        QTest::newRow("connect not JSON") << connectPath << json << QByteArray("attributes") << 422;
        QTest::newRow("connect array") << connectPath << json << QByteArray("[]") << 422;
        QTest::newRow("attributes not a list")
            << connectPath << json << QByteArray(R"({"attributes":{}})") << 422;
        QTest::newRow("attribute value a number")
            << connectPath << json << QByteArray(R"({"attributes":[{"key":"Device.os","value":1}]})") << 422;
        QTest::newRow("connect without attributes") << connectPath << json << QByteArray("{}") << 422;
        // The body is acceptable for the display's own component, so only the component in the
        // path can cause the refusal.
        QTest::newRow("connect of another component")
            << QStringLiteral("/api/v1/terminals/%1/components/pos-plugin/connect").arg(displayId) << json
            << QByteArray(R"({"attributes":[]})") << 422;
        QTest::newRow("task as form") << tasks << QByteArray("application/x-www-form-urlencoded")
                                      << QByteArray("method=guest_screen_ping") << 415;
        QTest::newRow("task without method")
            << tasks << json << QByteArray(R"({"relative_expiration":60})") << 422;
        QTest::newRow("expiration as text")
            << tasks << json << QByteArray(R"({"method":"guest_screen_ping","relative_expiration":"60"})")
            << 422;
        QTest::newRow("payload a list")
            << tasks << json
            << QByteArray(R"({"method":"guest_screen_ping","relative_expiration":60,"payload":[]})") << 422;
        QTest::newRow("payload missing")
            << tasks << json << QByteArray(R"({"method":"guest_screen_ping","relative_expiration":60})")
            << 422;
        // The text "{}" would parse to an object, but a payload has to be an object already and is
        // not unpacked from a string.
        QTest::newRow("payload a text")
            << tasks << json
            << QByteArray(R"({"method":"guest_screen_ping","relative_expiration":60,"payload":"{}"})") << 422;
        QTest::newRow("payload field missing")
            << tasks << json
            << QByteArray(R"({"method":"guest_screen_ping","relative_expiration":60,)"
                          R"("payload":{"terminal_id":"","device_name":""}})")
            << 422;
        QTest::newRow("payload field a number")
            << tasks << json
            << QByteArray(R"({"method":"guest_screen_ping","relative_expiration":60,)"
                          R"("payload":{"terminal_id":7,"device_name":"","component_key":""}})")
            << 422;
        // The payload has all three fields as strings, which leaves the fraction in 60.5 as the
        // only reason to refuse.
        QTest::newRow("fractional expiration")
            << tasks << json
            << QByteArray(R"({"method":"guest_screen_ping","relative_expiration":60.5,)"
                          R"("payload":{"terminal_id":"","device_name":"","component_key":""}})")
            << 422;
    }
    void malformedBodiesAreRefused()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        // Connect paths take PUT and task creation takes POST, so the verb follows from the end of
        // the path and needs no column.
        const QByteArray verb = path.endsWith(QLatin1String("connect")) ? "PUT" : "POST";
        const HttpResult result = _client->send(verb, path, body, contentType);
        QCOMPARE(result.status, status);
        QVERIFY(!result.object().value(QStringLiteral("detail")).toString().isEmpty());
        // A refused request must leave nothing behind, so the task list is still as empty as after
        // the reset.
        QCOMPARE(SimClient::text(SimClient::parse(_sim.admin("GET", QStringLiteral("/admin/tasks")).body)),
            QStringLiteral("[]"));
    }

    // --- tasks ---

    void pingTaskWaitsForItsCompletion()
    {
        const Json created
            = _client->createTask(displayId, displayComponent, QStringLiteral("guest_screen_ping"));
        // A new task has no result key at all; the key appears with the completion.
        QCOMPARE(SimClient::keys(created),
            QStringList({"id", "terminal_id", "component_key", "relative_expiration", "method", "payload",
                "status", "updated_at", "created_at"}));
        QCOMPARE(SimClient::text(created["terminal_id"]), displayId);
        QCOMPARE(SimClient::text(created["component_key"]), displayComponent);
        QCOMPARE(SimClient::text(created["relative_expiration"]), QStringLiteral("60"));
        QCOMPARE(created["status"].get<int>(), 0);
        const QString id = SimClient::text(created["id"]);

        // Nobody but the display answers a ping: it stays in process, also past the POS's answer delay.
        QTest::qWait(500);
        // Comparing the full text shows that no field moved while waiting, the update time
        // included.
        QCOMPARE(SimClient::text(_client->getTask(id)), SimClient::text(created));
        const Json listed
            = SimClient::parse(_client->sendJson("PUT", connectPath, connectBody()).body)["tasks"];
        // Connect hands over the tasks still in process, so a display that connects after a ping
        // was created still learns of it.
        QCOMPARE(SimClient::text(listed), SimClient::text(Json::array({created})));

        // Status and result travel as form text: "1" is stored as the number 1, and "{}" is parsed
        // into an object.
        const HttpResult completed = _client->completeTask(id, "1", "{}");
        QCOMPARE(completed.status, 200);
        const Json done = SimClient::parse(completed.body);
        QCOMPARE(done["status"].get<int>(), 1);
        QCOMPARE(SimClient::text(done["result"]), QStringLiteral("{}"));
        // Equality is allowed because creation and completion can fall on the same time stamp.
        QVERIFY(done["updated_at"] >= done["created_at"]);
        QCOMPARE(SimClient::text(_client->getTask(id)), SimClient::text(done));
        // Once completed, the task is no longer handed out on connect, though it can still be read
        // by its id.
        QCOMPARE(SimClient::text(
                     SimClient::parse(_client->sendJson("PUT", connectPath, connectBody()).body)["tasks"]),
            QStringLiteral("[]"));

        // The first completion is final: the second gets 409, and the task keeps status 1 instead
        // of taking the 2.
        const HttpResult twice = _client->completeTask(id, "2", "{}");
        QCOMPARE(twice.status, 409);
        QCOMPARE(_client->getTask(id)["status"].get<int>(), 1);
    }

    void resultTextThatIsNotJsonStaysText()
    {
        const QString id
            = SimClient::text(_client->createTask(displayId, displayComponent, "guest_screen_ping")["id"]);
        const Json done = SimClient::parse(_client->completeTask(id, "2", "Нет связи с кассой").body);
        QCOMPARE(done["status"].get<int>(), 2);
        // Asserts the JSON type as well, since the text comparison alone does not show whether the
        // result is a string.
        QVERIFY(done["result"].is_string());
        QCOMPARE(SimClient::text(done["result"]), QStringLiteral("Нет связи с кассой"));
    }

    void unknownTaskIs404()
    {
        QCOMPARE(_client->send("GET", QStringLiteral("/api/v1/tasks/missing")).status, 404);
        QCOMPARE(_client->completeTask(QStringLiteral("missing"), "1", "{}").status, 404);
    }

    void completionNeedsMultipartFields_data()
    {
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        // The boundary is quoted in the header, and the quotes are not part of it: the delimiter
        // lines in the body carry it bare.
        const QByteArray multipart = R"(multipart/form-data; boundary="b.oOo.1")";
        // Appends the closing delimiter. The row that tests its absence passes the parts without
        // calling this.
        auto body = [](const QByteArray& parts) { return parts + "--b.oOo.1--\r\n"; };
        // The empty line ends the part's headers, and the line break after the 1 belongs to the
        // next delimiter, so the value is "1" alone.
        const QByteArray statusOne
            = "--b.oOo.1\r\nContent-Disposition: form-data; name=\"status\"\r\n\r\n1\r\n";
        const QByteArray resultEmpty
            = "--b.oOo.1\r\nContent-Disposition: form-data; name=\"result\"\r\n\r\n{}\r\n";

        QTest::newRow("quoted boundary") << multipart << body(statusOne + resultEmpty) << 200;
        // Text before the first delimiter is a preamble, which multipart readers ignore.
        QTest::newRow("bare boundary, preamble") << QByteArray("multipart/form-data; boundary=b.oOo.1")
                                                 << "preamble\r\n" + body(statusOne + resultEmpty) << 200;
        QTest::newRow("JSON") << QByteArray("application/json")
                              << QByteArray(R"({"status":"1","result":"{}"})") << 415;
        // Carries the same two fields, with %7B%7D for "{}", so only the encoding is refused.
        QTest::newRow("url-encoded") << QByteArray("application/x-www-form-urlencoded")
                                     << QByteArray("status=1&result=%7B%7D") << 415;
        QTest::newRow("no result") << multipart << body(statusOne) << 422;
        // replace works in place, so it gets a copy of the constant. The line breaks in the
        // pattern keep it off the 1 that ends the boundary, which follows a dot.
        QTest::newRow("status 0") << multipart
                                  << body(QByteArray(statusOne).replace("\r\n1\r\n", "\r\n0\r\n")
                                         + resultEmpty)
                                  << 422;
        QTest::newRow("status 3") << multipart
                                  << body(QByteArray(statusOne).replace("\r\n1\r\n", "\r\n3\r\n")
                                         + resultEmpty)
                                  << 422;
        QTest::newRow("no closing delimiter") << multipart << statusOne + resultEmpty << 422;
        QTest::newRow("part without name")
            << multipart << body(statusOne + "--b.oOo.1\r\nContent-Disposition: form-data\r\n\r\n{}\r\n")
            << 422;
        QTest::newRow("boundary missing")
            << QByteArray("multipart/form-data") << body(statusOne + resultEmpty) << 422;
    }
    void completionNeedsMultipartFields()
    {
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        const QString id
            = SimClient::text(_client->createTask(displayId, displayComponent, "guest_screen_ping")["id"]);
        const HttpResult result
            = _client->send("PUT", QStringLiteral("/api/v1/tasks/") + id, body, contentType);
        QCOMPARE(result.status, status);
        // A refused completion must leave the task in process, so that a correct one can still
        // follow.
        QCOMPARE(_client->getTask(id)["status"].get<int>(), status == 200 ? 1 : 0);
    }

    // --- the simulated POS ---

    void subscriptionIsAnsweredWithTheContext()
    {
        const QString posId = posTerminalId();
        const Json created
            = _client->createTask(posId, posComponent(), "guest_screen_subscribe", subscribePayload());
        // By default the POS answers after a delay, so the creating request returns a task in
        // process without a result.
        QCOMPARE(created["status"].get<int>(), 0);
        QVERIFY(!created.contains("result"));

        const Json done = pollUntilFinished(SimClient::text(created["id"]));
        QCOMPARE(done["status"].get<int>(), 1);
        const Json& context = done["result"];
        QVERIFY(context.is_object());
        // value(0) gives an empty string for an empty key list, so a context without keys fails
        // the comparison instead of reading out of range.
        QCOMPARE(SimClient::keys(context).value(0), QStringLiteral("terminalId"));
        QCOMPARE(SimClient::text(context["terminalId"]), posId);
        // The built-in context has to be rich enough to fill the display: several items,
        // promotions and recommendations.
        QVERIFY(context["order"]["orderItems"].size() >= 3);
        QVERIFY(!context["order"]["loyalty"]["promotions"].empty());
        QVERIFY(!context["order"]["loyalty"]["recommendations"].empty());

        // Answering also registers the subscriber, with the values taken from the task's payload.
        const QJsonArray subscribers
            = _sim.admin("GET", QStringLiteral("/admin/pos")).object()["subscribers"].toArray();
        QCOMPARE(subscribers.size(), 1);
        QCOMPARE(subscribers[0]["terminal_id"].toString(), displayId);
        QCOMPARE(subscribers[0]["component_key"].toString(), displayComponent);
        QCOMPARE(subscribers[0]["device_name"].toString(), QStringLiteral("Киоск у кассы"));
    }

    // The status is checked twice, in the creating answer and after a wait, because the delay
    // decides which of the two already shows the outcome.
    void subscriptionModes_data()
    {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<int>("statusAtCreation");
        QTest::addColumn<int>("finalStatus");
        QTest::addColumn<QString>("result"); // empty: the context
        // With a delay of 0 the creating request itself returns the finished task, so both
        // statuses are the same.
        QTest::newRow("complete at once")
            << QByteArray(R"({"mode":"complete","delay_ms":0})") << 1 << 1 << "";
        // No result is set here, so the POS fails the task with its own message.
        QTest::newRow("fail at once") << QByteArray(R"({"mode":"fail","delay_ms":0})") << 2 << 2
                                      << R"({"message":"Подписка отклонена терминалом"})";
        // The 50 ms delay makes the change visible: 0 in the creating answer, 2 after the wait.
        // The result is plain text and stays a string.
        QTest::newRow("fail later with text")
            << QByteArray(R"({"mode":"fail","delay_ms":50,"result":"Касса занята"})") << 0 << 2
            << "Касса занята";
        // A null message has to arrive as null and must not be replaced by the default text.
        QTest::newRow("fail with null message")
            << QByteArray(R"({"mode":"fail","delay_ms":0,"result":{"message":null}})") << 2 << 2
            << R"({"message":null})";
        QTest::newRow("stay in process") << QByteArray(R"({"mode":"in_process"})") << 0 << 0 << "";
    }
    void subscriptionModes()
    {
        QFETCH(QByteArray, settings);
        QFETCH(int, statusAtCreation);
        QFETCH(int, finalStatus);
        QFETCH(QString, result);
        QCOMPARE(_sim.admin("PUT", QStringLiteral("/admin/pos/subscribe"), settings).status, 200);
        const Json created = _client->createTask(
            posTerminalId(), posComponent(), "guest_screen_subscribe", subscribePayload());
        QCOMPARE(created["status"].get<int>(), statusAtCreation);

        // Ten times the longest delay in the rows; for the row that stays in process it shows that
        // no answer follows.
        QTest::qWait(500);
        const Json task = _client->getTask(SimClient::text(created["id"]));
        QCOMPARE(task["status"].get<int>(), finalStatus);
        // A task in process has no result key, an empty expected result stands for the context,
        // and other rows compare the exact text.
        if (finalStatus == 0)
            QVERIFY(!task.contains("result"));
        else if (result.isEmpty())
            QVERIFY(task["result"].is_object() && task["result"].contains("order"));
        else
            QCOMPARE(SimClient::text(task["result"]), result);
    }

    // Only the terminal the POS is answers, and only for the display's component: a subscription posted
    // anywhere else reaches no terminal and stays in process.
    void subscriptionElsewhereIsNotAnswered_data()
    {
        QTest::addColumn<QString>("terminalId"); // empty: the POS terminal's
        QTest::addColumn<QString>("component"); // empty: the POS plug-in's
        QTest::addColumn<QString>("payloadComponent");
        // Each row changes one of the three values and leaves the others fitting, so the missing
        // answer can be put down to that one.
        QTest::newRow("terminal that does not exist") << "pos-1"
                                                      << ""
                                                      << "guest-screen-app";
        QTest::newRow("another component of the POS terminal") << ""
                                                               << "pos-plugin"
                                                               << "guest-screen-app";
        QTest::newRow("for another component than the display's") << ""
                                                                  << ""
                                                                  << "kitchen-screen";
    }
    void subscriptionElsewhereIsNotAnswered()
    {
        QFETCH(QString, terminalId);
        QFETCH(QString, component);
        QFETCH(QString, payloadComponent);
        // With no delay, an answer would already show in the creating response, so the status
        // check right after creation is meaningful.
        setSubscribeMode({{"delay_ms", 0}});
        Json payload = subscribePayload();
        payload["component_key"] = payloadComponent.toStdString();
        const Json created = _client->createTask(terminalId.isEmpty() ? posTerminalId() : terminalId,
            component.isEmpty() ? posComponent() : component, "guest_screen_subscribe", payload);
        QCOMPARE(created["status"].get<int>(), 0);

        // Also rules out an answer that comes late despite the delay of 0.
        QTest::qWait(400);
        const Json task = _client->getTask(SimClient::text(created["id"]));
        QCOMPARE(task["status"].get<int>(), 0);
        QVERIFY(!task.contains("result"));
        // A subscription nobody answers must not register a subscriber either.
        QVERIFY(_sim.admin("GET", QStringLiteral("/admin/pos")).object()["subscribers"].toArray().isEmpty());
    }

    void contextCanBeReplaced()
    {
        // Subscriptions still go to the POS's real id, although the context set below names
        // another terminal.
        const QString posId = posTerminalId();
        const QString plugin = posComponent();
        const QByteArray ownTerminal = R"({"terminalId":"pos-7","orderOpened":false})";
        QCOMPARE(_sim.admin("PUT", QStringLiteral("/admin/pos/context"), ownTerminal).status, 200);
        // Lets each createTask below return the finished task, so the result can be read without
        // polling.
        setSubscribeMode({{"delay_ms", 0}});
        Json task = _client->createTask(posId, plugin, "guest_screen_subscribe", subscribePayload());
        // A terminal id given in the context is sent as it stands: "pos-7" is not replaced by the
        // POS's own id.
        QCOMPARE(SimClient::text(task["result"]), QString::fromUtf8(ownTerminal));

        // A context without a terminal id carries the POS terminal's own.
        QCOMPARE(
            _sim.admin("PUT", QStringLiteral("/admin/pos/context"), QByteArray(R"({"orderOpened":false})"))
                .status,
            200);
        task = _client->createTask(posId, plugin, "guest_screen_subscribe", subscribePayload());
        // The added id comes first, ahead of the fields that were set, as in the built-in context.
        QCOMPARE(SimClient::text(task["result"]),
            QStringLiteral(R"({"terminalId":"%1","orderOpened":false})").arg(posId));

        // A context must be an object and a mode one that the POS knows; anything else is refused
        // with 400.
        QCOMPARE(_sim.admin("PUT", QStringLiteral("/admin/pos/context"), QByteArray("[]")).status, 400);
        QCOMPARE(_sim.admin("PUT", QStringLiteral("/admin/pos/subscribe"), QByteArray(R"({"mode":"later"})"))
                     .status,
            400);
    }
};

GS_TEST_MAIN(TestSimTerminals)
#include "tst_sim_terminals.moc"
