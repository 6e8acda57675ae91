/*
 * Checks how the backend's JSON records are read from and written back to JSON, and how errors
 * print as text. The fixtures are complete, valid documents; a test changes one spot, for instance
 * through edited(), and passes the result to a record's fromJson(). Written records are compared
 * as dumped text, so key order and number form count as well as values. Reading the auth and
 * connect records also fills SecretMask, state that outlives a single test.
 */
#include "AppErrors.h"
#include "AuthData.h"
#include "ConnectRecords.h"
#include "JsonRequired.h"
#include "PayloadRecords.h"
#include "SecretMask.h"
#include "TaskRecords.h"
#include "TestMain.h"

namespace {
// Kept as text, so each use parses a fresh tree. The keys must stay in the order in which the
// records write them, because the root payload test compares the two dumps.
const char* payloadText = R"({"connection":{"terminal_id":"pos-1","component_name":"plugin"},
  "terminal_info":{"terminal":{"id":"t1","name":"Касса 1"},"terminal_group":{"id":"g1","name":"Зал"},
  "restaurant":{"name":"Ресторан","company_name":"ООО Ромашка","address":"Москва"}}})";

Json authJson()
{
    return Json::parse(R"({"access_token":"access-123456","expires_in":300,"refresh_expires_in":1800,
        "refresh_token":"refresh-123456","token_type":"Bearer","not-before-policy":0,
        "session_state":"s-1","scope":"profile email"})");
}

Json taskJson()
{
    return Json::parse(
        R"({"id":"task-1","terminal_id":"pos-1","component_key":"plugin","relative_expiration":60,
        "method":"guest_screen_subscribe","status":0,"updated_at":"2026-01-01T00:00:00.000Z",
        "created_at":"2026-01-01T00:00:00.000Z"})");
}

Json connectJson()
{
    return Json::parse(R"({"id":"c-1","number":2,
        "rabbit_mq_config":{"user":"u","password":"broker-secret-1","vhost":"/","host":"127.0.0.1","port":"5672"},
        "config":{"data":{"session_timeout_minutes":240,"settings_pin":"1357"}},"attributes":[],"tasks":[]})");
}

// Removes the value at a path of object keys ("a/b") or replaces it.
Json edited(Json json, const QString& path, const std::optional<Json>& value)
{
    // For "terminal_info/restaurant/address" the loop steps into terminal_info and restaurant, and
    // address is the key set or erased. A path without a slash gives one key, so the loop body
    // does not run and the root object is edited.
    const QStringList keys = path.split('/');
    // Points into the by-value parameter, so the caller's document stays as it was. The keys
    // before the last have to exist: operator[] would add a missing one, and the parse would then
    // fail for another reason than the row names.
    Json* node = &json;
    for (int i = 0; i < keys.size() - 1; ++i)
        node = &(*node)[keys.at(i).toStdString()];
    // The last key may be missing: the row that gives a task a payload list adds a key that
    // taskJson() does not have.
    if (value)
        (*node)[keys.last().toStdString()] = *value;
    else
        node->erase(keys.last().toStdString());
    return json;
}
} // namespace

class TestBackendRecords : public QObject {
    Q_OBJECT

private slots:
    // QtTest calls this after each test function and each data row. Without it, tokens registered
    // by one test would still be masked in the next and could hide a missing registration.
    void cleanup() { SecretMask::clear(); }

    void authDataRoundTripKeepsKeyOrderAndTruncatesNumbers()
    {
        Json json = authJson();
        // The real 300.0 must come back as the integer 300, or the dump could differ from that of
        // the untouched fixture.
        json["expires_in"] = 300.0;
        const AuthData data = AuthData::fromJson(json);
        QCOMPARE(data.expiresIn, 300);
        QCOMPARE(json::dump(data.toJson()), json::dump(authJson()));
        QVERIFY(!json::dump(data.toMaskedJson()).contains("access-123456"));
        QVERIFY(!json::dump(data.toMaskedJson()).contains("refresh-123456"));
    }

    void readingSecretsRegistersThemWithTheLogMask()
    {
        // Both records are dropped at once: reading alone has to fill the mask, with no separate
        // call to register the values.
        AuthData::fromJson(authJson());
        ConnectResponse::fromJson(connectJson());
        QCOMPARE(SecretMask::apply("a access-123456 b refresh-123456 c broker-secret-1"),
            QString("a ******** b ******** c ********"));
    }

    // Required keys of each record: missing, null or of another type, the parse fails.
    void requiredKeys_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("replacement"); // JSON text; empty removes the key
        QTest::newRow("auth without scope") << "auth"
                                            << "scope"
                                            << "";
        QTest::newRow("auth scope null") << "auth"
                                         << "scope"
                                         << "null";
        QTest::newRow("auth expires_in as text") << "auth"
                                                 << "expires_in"
                                                 << R"("300")";
        QTest::newRow("payload without terminal_info") << "payload"
                                                       << "terminal_info"
                                                       << "";
        QTest::newRow("payload without restaurant address") << "payload"
                                                            << "terminal_info/restaurant/address"
                                                            << "";
        QTest::newRow("payload terminal id a number") << "payload"
                                                      << "connection/terminal_id"
                                                      << "5";
        QTest::newRow("connect without tasks") << "connect"
                                               << "tasks"
                                               << "";
        QTest::newRow("connect attributes an object") << "connect"
                                                      << "attributes"
                                                      << "{}";
        QTest::newRow("connect broker port a number") << "connect"
                                                      << "rabbit_mq_config/port"
                                                      << "5672";
        QTest::newRow("connect without config") << "connect"
                                                << "config"
                                                << "";
        QTest::newRow("task without created_at") << "task"
                                                 << "created_at"
                                                 << "";
        QTest::newRow("task status as text") << "task"
                                             << "status"
                                             << R"("1")";
        QTest::newRow("task payload a list") << "task"
                                             << "payload"
                                             << "[]";
    }
    void requiredKeys()
    {
        QFETCH(QString, record);
        QFETCH(QString, path);
        QFETCH(QString, replacement);
        // Empty text means no value, which makes edited() erase the key, while "null" parses to a
        // Json holding null that is written in its place.
        const std::optional<Json> value
            = replacement.isEmpty() ? std::nullopt : std::optional<Json>(json::parse(replacement));
        // The last branch takes the remaining name, task, without checking it, so a new record
        // type needs its own branch before it.
        if (record == "auth")
            QVERIFY_THROWS_EXCEPTION(JsonParseError, AuthData::fromJson(edited(authJson(), path, value)));
        else if (record == "payload")
            QVERIFY_THROWS_EXCEPTION(
                JsonParseError, PayloadData::fromJson(edited(Json::parse(payloadText), path, value)));
        else if (record == "connect")
            QVERIFY_THROWS_EXCEPTION(
                JsonParseError, ConnectResponse::fromJson(edited(connectJson(), path, value)));
        else
            QVERIFY_THROWS_EXCEPTION(JsonParseError, TaskResponse::fromJson(edited(taskJson(), path, value)));
    }

    void rootPayloadTruncatesSecondsLeftAndRoundTrips()
    {
        // 59.9 must become 59, cut off and not rounded to 60. The document is set to 59 before the
        // dumps are compared, because the record writes back the truncated integer.
        Json json{{"seconds_left", 59.9}, {"payload", Json::parse(payloadText)}};
        const RootPayload root = RootPayload::fromJson(json);
        QCOMPARE(root.secondsLeft, 59);
        QCOMPARE(root.payload.terminalInfo.restaurant.companyName, QString("ООО Ромашка"));
        json["seconds_left"] = 59;
        QCOMPARE(json::dump(root.toJson()), json::dump(json));
    }

    void payloadRecordsCompareAndPrintByTheirJson()
    {
        const PayloadData a = PayloadData::fromJson(Json::parse(payloadText));
        PayloadData b = a;
        QVERIFY(a == b);
        b.terminalInfo.terminal.name = "Касса 2";
        QVERIFY(!(a == b));
        // The printed form is a type name, a colon and the compact JSON, with Cyrillic letters
        // left unescaped. The terminal group prints as PosTerminalGroup, not as its JSON key
        // terminal_group.
        QCOMPARE(a.connection.toString(),
            QString(R"(Connection: {"terminal_id":"pos-1","component_name":"plugin"})"));
        QCOMPARE(a.terminalInfo.terminalGroup.toString(),
            QString(R"(PosTerminalGroup: {"id":"g1","name":"Зал"})"));
    }

    void terminalConfigWritesOnlyWhatIsPresent_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("written");
        QTest::addColumn<bool>("hasData");
        // A missing data key and a null one both read as no data and write nothing, whereas an
        // empty data object counts as present and is written back.
        QTest::newRow("empty") << "{}"
                               << "{}" << false;
        QTest::newRow("null data") << R"({"data":null})"
                                   << "{}" << false;
        QTest::newRow("empty data") << R"({"data":{}})"
                                    << R"({"data":{}})" << true;
        // 10.5 minutes are cut to 10, and the PIN stays text so that its leading zeros survive.
        QTest::newRow("real time-out")
            << R"({"data":{"session_timeout_minutes":10.5,"settings_pin":"0000"}})"
            << R"({"data":{"session_timeout_minutes":10,"settings_pin":"0000"}})" << true;
    }
    void terminalConfigWritesOnlyWhatIsPresent()
    {
        QFETCH(QString, input);
        QFETCH(QString, written);
        QFETCH(bool, hasData);
        const TerminalConfig config = TerminalConfig::fromJson(json::parse(input));
        QCOMPARE(config.data.has_value(), hasData);
        QCOMPARE(json::dump(config.toJson()), written);
    }

    void terminalConfigRejectsWrongTypes()
    {
        // Two depths are tried: data itself being text, and a PIN given as a number inside a
        // well-formed data object. These keys may be missing, but when present they must have the
        // right type.
        QVERIFY_THROWS_EXCEPTION(JsonParseError, TerminalConfig::fromJson(Json::parse(R"({"data":"x"})")));
        QVERIFY_THROWS_EXCEPTION(
            JsonParseError, TerminalConfig::fromJson(Json::parse(R"({"data":{"settings_pin":1357}})")));
    }

    void connectResponseCopyWithOtherConfig()
    {
        const ConnectResponse response = ConnectResponse::fromJson(connectJson());
        // Just the PIN is set, so the copy has no session_timeout_minutes: the new config replaces
        // the old one as a whole and is not merged with the fixture's 240 minutes.
        TerminalConfigData data;
        data.settingsPin = "2468";
        const ConnectResponse copy = response.withConfig(TerminalConfig{data});
        QCOMPARE(json::dump(copy.toJson()["config"]), QString(R"({"data":{"settings_pin":"2468"}})"));
        QCOMPARE(response.config.data->settingsPin, std::optional<QString>("1357"));
        QCOMPARE(json::dump(response.toJson()), json::dump(connectJson()));
    }

    void taskResultMayBeAnything_data()
    {
        QTest::addColumn<QString>("result");
        QTest::newRow("absent") << QString();
        QTest::newRow("text") << R"("Подписка отклонена")";
        QTest::newRow("object") << R"({"terminalId":"pos-1","orderOpened":true})";
    }
    void taskResultMayBeAnything()
    {
        QFETCH(QString, result);
        Json json = taskJson();
        if (!result.isEmpty())
            json["result"] = json::parse(result);
        const TaskResponse task = TaskResponse::fromJson(json);
        QCOMPARE(task.result.has_value(), !result.isEmpty());
        const Json written = task.toJson();
        QStringList keys;
        for (auto it = written.begin(); it != written.end(); ++it)
            keys << QString::fromStdString(it.key());
        QStringList expectedKeys{
            "id", "terminal_id", "component_key", "relative_expiration", "method", "status"};
        if (!result.isEmpty())
            expectedKeys << "result";
        // The << appends to expectedKeys and returns it, which puts result, when present, between
        // status and the two dates: eight keys without a result, nine with one.
        QCOMPARE(keys,
            expectedKeys << "updated_at"
                         << "created_at");
        if (!result.isEmpty())
            QCOMPARE(json::dump(written["result"]), result);
    }

    void taskBodies()
    {
        const QString ping
            = "{\"method\":\"guest_screen_ping\",\"relative_expiration\":60,"
              "\"payload\":{\"terminal_id\":\"\",\"device_name\":\"\",\"component_key\":\"\"}}";
        QCOMPARE(json::dump(TaskData::guestScreenPing().toJson()), ping);
        const QString subscribe
            = "{\"method\":\"guest_screen_subscribe\",\"relative_expiration\":60,\"payload\":{\"terminal_"
              "id\":"
              "\"own-id\",\"device_name\":\"Зал\",\"component_key\":\"guest-screen-app\"}}";
        QCOMPARE(json::dump(TaskData::guestScreenSubscribe("own-id", "Зал", "guest-screen-app").toJson()),
            subscribe);
        const QString connect = "{\"attributes\":[{\"key\":\"Device.os\",\"value\":\"windows\"}]}";
        QCOMPARE(json::dump(ConnectData{{{"Device.os", "windows"}}}.toJson()), connect);
    }

    void errorTextForms()
    {
        // Quotes and control characters inside the text are printed escaped, so the message stays
        // on one line. An error without a text prints just its type name, with no colon or quotes.
        QCOMPARE(ApiUnknownError("Failed \"get\"\ttask").toString(),
            QString("Unknown error: \"Failed \\\"get\\\"\\ttask\""));
        QCOMPARE(FailedSubscribeError().toString(), QString("FailedSubscribeError"));
        QCOMPARE(
            FailedSubscribeError("Таймаут\n").toString(), QString("FailedSubscribeError: \"Таймаут\\n\""));
    }
};

// Q_OBJECT is used in a .cpp file, so the moc output has to be included here, after the class it
// refers to.
GS_TEST_MAIN(TestBackendRecords)
#include "tst_backend_records.moc"
