// The simulator's configuration service (over TLS), Loki push endpoint and crash-report endpoint.

#include "SimClient.h"
#include "TestMain.h"

#include <QFile>
#include <QTest>

using testsupport::HttpResult;
using testsupport::SimulatorProcess;

namespace {
// Exercises three services of the simulator: configuration documents over TLS, Loki log pushes and
// crash-report envelopes. The helpers build requests with the credentials of the running process,
// and the tests compare both the answer and what the admin API lists as stored. The refusal tests
// for pushes and envelopes expect an empty store, which holds because init() resets the simulator
// before each test and data row.
const QString lokiPath = QStringLiteral("/loki/api/v1/push/mobile");

// Finds the file through the GUEST_SCREEN_SOURCE_DIR environment variable, which must point to the
// source tree. A file that cannot be opened gives an empty array, with no message of its own.
QByteArray fixture(const QString& name)
{
    QFile file(qEnvironmentVariable("GUEST_SCREEN_SOURCE_DIR") + QStringLiteral("/tests/fixtures/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Joins both parts with a colon, converts them to UTF-8 and encodes the result as Base64. In this
// scheme the first colon ends the user name, so a password may contain colons but a user name may
// not.
QByteArray basicAuth(const QString& user, const QString& password)
{
    return "Basic " + (user + QLatin1Char(':') + password).toUtf8().toBase64();
}

// One stream with one entry. The time is a string of nanoseconds since 1970: 1765797835123456000
// is 2025-12-15 11:23:55.123456 UTC. The Cyrillic text also shows that UTF-8 survives storage.
const QByteArray pushBody = R"({"streams":[{"stream":{"guest_id":"g-1","context_orderNum":"128"},)"
                            R"("values":[["1765797835123456000","[ServiceTerminals.sendPing] старт"]]}]})";
} // namespace

// The process is held by pointer because its options include a path that is only put together in
// initTestCase().
class TestSimDiagnostics : public QObject {
    Q_OBJECT

    std::unique_ptr<SimulatorProcess> _sim;
    // Refers to the process in _sim, so it is declared after it and destroyed before it.
    std::unique_ptr<SimClient> _client;

    QString configPath(const QString& appId) const
    {
        return QStringLiteral("/api/v01/config-app/%1/").arg(appId);
    }

    // Only a null authorization leaves the header out; an empty array that is not null would still
    // be set as a header. The call goes through the shared network manager with the process's own
    // TLS settings, which make its self-signed certificate acceptable.
    HttpResult getConfig(const QString& path, const QByteArray& authorization)
    {
        QNetworkRequest request(_sim->httpsUrl(path));
        request.setSslConfiguration(_sim->sslConfiguration());
        if (!authorization.isNull())
            request.setRawHeader("Authorization", authorization);
        return testsupport::waitForReply(_client->network().get(request));
    }

    // The complete header value: a scheme word, a space and the key. configSecretIsChecked()
    // relies on that space to cut the key out.
    QByteArray secret() const { return _sim->credentials().configSecret.toUtf8(); }

    // An empty tenant or authorization leaves its header out, which is how the tests express "not
    // sent".
    HttpResult push(const QByteArray& authorization, const QByteArray& tenant, const QByteArray& body,
        const QByteArray& contentType = "application/json")
    {
        QNetworkRequest request(_sim->httpUrl(lokiPath));
        request.setRawHeader("Content-Type", contentType);
        if (!tenant.isEmpty())
            request.setRawHeader("X-Scope-OrgID", tenant);
        if (!authorization.isEmpty())
            request.setRawHeader("Authorization", authorization);
        return testsupport::waitForReply(_client->network().post(request, body));
    }

    // The key goes at the end of the X-Sentry-Auth value. A given encoding is only announced in
    // the header; the body is sent as it is and is not compressed.
    HttpResult sendEnvelope(const QString& project, const QByteArray& key, const QByteArray& body,
        const QByteArray& encoding = {})
    {
        QNetworkRequest request(_sim->httpUrl(QStringLiteral("/api/%1/envelope/").arg(project)));
        request.setRawHeader("Content-Type", "application/x-sentry-envelope");
        request.setRawHeader(
            "X-Sentry-Auth", "Sentry sentry_version=7, sentry_client=guest-screen/0.1, sentry_key=" + key);
        if (!encoding.isEmpty())
            request.setRawHeader("Content-Encoding", encoding);
        return testsupport::waitForReply(_client->network().post(request, body));
    }

    QByteArray crashKey() const { return _sim->credentials().crashKey.toUtf8(); }

private slots:
    void initTestCase()
    {
        const QString document = qEnvironmentVariable("GUEST_SCREEN_SOURCE_DIR")
            + QStringLiteral("/tests/fixtures/sim_build_config.json");
        // The fixture becomes the simulator's default configuration document.
        // configDocumentOverTls() compares the answer with the same file.
        _sim = std::make_unique<SimulatorProcess>(
            SimulatorProcess::Options{true, {QStringLiteral("--build-config"), document}});
        QString error;
        QVERIFY2(_sim->start(&error), qPrintable(error));
        // Made only once the process has started; when start() fails, QVERIFY2 returns before this
        // line.
        _client = std::make_unique<SimClient>(*_sim);
    }

    void init() { QCOMPARE(_sim->admin("POST", QStringLiteral("/admin/reset")).status, 200); }

    // --- configuration service ---

    void configDocumentOverTls()
    {
        const HttpResult result = getConfig(configPath(_sim->credentials().configAppId), secret());
        QCOMPARE(result.status, 200);
        // Both sides are parsed and written out again, so differences in whitespace between the
        // file and the answer do not matter.
        QCOMPARE(SimClient::text(SimClient::parse(result.body)),
            SimClient::text(SimClient::parse(fixture(QStringLiteral("sim_build_config.json")))));
        QCOMPARE(_sim->requests(QStringLiteral("/api/v01/**"))[0][QStringLiteral("port")].toString(),
            QStringLiteral("https"));

        // The certificate is self-signed: a client that does not trust it gets no answer (a fresh network
        // access manager, so no trusted connection is reused).
        QNetworkAccessManager fresh;
        // This request gets no TLS settings from the simulator process, so Qt checks the
        // certificate against its default authorities.
        QNetworkRequest request(_sim->httpsUrl(configPath(_sim->credentials().configAppId)));
        request.setRawHeader("Authorization", secret());
        const HttpResult untrusted = testsupport::waitForReply(fresh.get(request));
        // The handshake fails before any HTTP is exchanged, so there is no status and the result
        // holds 0.
        QCOMPARE(untrusted.status, 0);
        QCOMPARE(untrusted.error, QNetworkReply::SslHandshakeFailedError);
    }

    void configSecretIsChecked_data()
    {
        QTest::addColumn<QByteArray>("authorization");
        QTest::addColumn<int>("status");
        // No header at all gives 401, while a header with a wrong value gives 403.
        QTest::newRow("no header") << QByteArray() << 401;
        QTest::newRow("other key") << QByteArray("Api-Key abcdefgh.0123456789abcdef0123456789abcdef") << 403;
        // "key-only" is a marker and is not sent itself: the real secret is known only once the
        // process runs, so the test puts the value in.
        QTest::newRow("key without its scheme word") << QByteArray("key-only") << 403;
        QTest::newRow("bearer token") << QByteArray("Bearer abc") << 403;
    }
    void configSecretIsChecked()
    {
        QFETCH(QByteArray, authorization);
        QFETCH(int, status);
        // Drops everything up to and including the first space, so "Scheme key" becomes "key". The
        // key itself is right, and the 403 comes from the absent scheme word.
        const QByteArray header
            = authorization == "key-only" ? secret().mid(secret().indexOf(' ') + 1) : authorization;
        const HttpResult result = getConfig(configPath(_sim->credentials().configAppId), header);
        QCOMPARE(result.status, status);
        QVERIFY(!result.object().value(QStringLiteral("detail")).toString().isEmpty());
        // A refusal must not carry any part of the configuration document.
        QVERIFY(!result.object().contains(QStringLiteral("general_config")));
    }

    void documentsPerApplication()
    {
        const QString own = QStringLiteral("8e1c0d2a-1111-4222-8333-944455556666");
        const QByteArray document = R"({"general_config":{"config":{"preset":"modern"}},"brands":[]})";
        QCOMPARE(_sim->admin("PUT", QStringLiteral("/admin/config-app/") + own, document).status, 200);
        // Compared byte for byte: the uploaded document comes back as it was sent, without being
        // rewritten.
        QCOMPARE(getConfig(configPath(own), secret()).body, document);
        // An application without a document of its own gets the default one, which the test
        // recognises by the word "classic".
        QVERIFY(getConfig(configPath(QStringLiteral("other")), secret()).body.contains("classic"));

        QCOMPARE(_sim->admin("DELETE", QStringLiteral("/admin/config-app/") + own).status, 200);
        // After the deletion the same id falls back to the default document.
        QVERIFY(getConfig(configPath(own), secret()).body.contains("classic"));

        const QByteArray replacement = R"({"general_config":{},"brands":[]})";
        // Without an id in the path the upload replaces the default, so the id that lost its own
        // document now gets this one.
        QCOMPARE(_sim->admin("PUT", QStringLiteral("/admin/config-app"), replacement).status, 200);
        QCOMPARE(getConfig(configPath(own), secret()).body, replacement);
        // A JSON list is refused, as a configuration document has to be an object.
        QCOMPARE(_sim->admin("PUT", QStringLiteral("/admin/config-app"), QByteArray("[1]")).status, 400);
    }

    // --- Loki ---

    void pushIsStored()
    {
        const HttpResult result
            = push(basicAuth(_sim->credentials().lokiUser, _sim->credentials().lokiPassword), "guest-screen",
                pushBody);
        QCOMPARE(result.status, 204);
        QVERIFY(result.body.isEmpty());
        const Json pushes = SimClient::parse(_sim->admin("GET", QStringLiteral("/admin/loki/pushes")).body);
        // QCOMPARE wants both sides to have the same type, hence the std::size_t.
        QCOMPARE(pushes.size(), std::size_t(1));
        QCOMPARE(SimClient::text(pushes[0]["tenant"]), QStringLiteral("guest-screen"));
        QCOMPARE(
            SimClient::text(pushes[0]["streams"]), SimClient::text(SimClient::parse(pushBody)["streams"]));
    }

    void refusedPushes_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password"); // "*" stands for the deployment's values
        QTest::addColumn<QByteArray>("tenant");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<int>("status");
        const QByteArray json = "application/json";
        // An empty user means that no Authorization header is sent, so the password column plays
        // no part in this row.
        QTest::newRow("no credentials") << ""
                                        << "" << QByteArray("guest-screen") << pushBody << json << 401;
        QTest::newRow("wrong password") << "*"
                                        << "wrong" << QByteArray("guest-screen") << pushBody << json << 401;
        QTest::newRow("other user") << "someone"
                                    << "*" << QByteArray("guest-screen") << pushBody << json << 401;
        // The credentials are right, yet a push that names no tenant gets 401 and not 400.
        QTest::newRow("no tenant") << "*"
                                   << "*" << QByteArray() << pushBody << json << 401;
        // The body is the valid JSON push; only the content type is wrong, and that is enough for
        // 400.
        QTest::newRow("protobuf") << "*"
                                  << "*" << QByteArray("guest-screen") << pushBody
                                  << QByteArray("application/x-protobuf") << 400;
        QTest::newRow("not JSON") << "*"
                                  << "*" << QByteArray("guest-screen") << QByteArray("streams") << json
                                  << 400;
        QTest::newRow("no streams") << "*"
                                    << "*" << QByteArray("guest-screen") << QByteArray("{}") << json << 400;
        // The digits are right but stand without quotes, and the time has to be a string.
        QTest::newRow("time as number")
            << "*"
            << "*" << QByteArray("guest-screen")
            << QByteArray(R"({"streams":[{"stream":{"guest_id":"g"},"values":[[1765797835123456000,"x"]]}]})")
            << json << 400;
        QTest::newRow("time not decimal")
            << "*"
            << "*" << QByteArray("guest-screen")
            << QByteArray(
                   R"({"streams":[{"stream":{"guest_id":"g"},"values":[["2025-12-15T10:00:00Z","x"]]}]})")
            << json << 400;
        // The first entry is 1000 ns later than the second (…457000 against …456000), and entries
        // within a stream must not run backwards in time.
        QTest::newRow("values newest first")
            << "*"
            << "*" << QByteArray("guest-screen")
            << QByteArray(R"({"streams":[{"stream":{"guest_id":"g"},"values":[["1765797835123457000","b"],)"
                          R"(["1765797835123456000","a"]]}]})")
            << json << 400;
        QTest::newRow("label not text")
            << "*"
            << "*" << QByteArray("guest-screen")
            << QByteArray(R"({"streams":[{"stream":{"n":1},"values":[]}]})") << json << 400;
    }
    void refusedPushes()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QByteArray, tenant);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, contentType);
        QFETCH(int, status);
        const QString u = user == QLatin1String("*") ? _sim->credentials().lokiUser : user;
        const QString p = password == QLatin1String("*") ? _sim->credentials().lokiPassword : password;
        // The condition tests the table value, not u, because only the table can say that no
        // header is wanted.
        const HttpResult result
            = push(user.isEmpty() ? QByteArray() : basicAuth(u, p), tenant, body, contentType);
        QCOMPARE(result.status, status);
        QVERIFY(!result.body.isEmpty());
        // Reads the whole store: a refused push must leave nothing in it, not even the parts that
        // were valid.
        QCOMPARE(
            SimClient::text(SimClient::parse(_sim->admin("GET", QStringLiteral("/admin/loki/pushes")).body)),
            QStringLiteral("[]"));
    }

    // An empty push (the display pushes even with nothing buffered) is accepted.
    void emptyValuesAreAccepted()
    {
        // The stream is there and only its list of values is empty. That differs from the refused
        // "{}" row, which has no streams at all.
        const QByteArray empty = R"({"streams":[{"stream":{"guest_id":"g-1"},"values":[]}]})";
        QCOMPARE(push(basicAuth(_sim->credentials().lokiUser, _sim->credentials().lokiPassword),
                     "guest-screen", empty)
                     .status,
            204);
    }

    // With an oldest acceptable time, older entries are refused as "too far behind" (named with that
    // time), the others are kept.
    void tooFarBehind()
    {
        QCOMPARE(_sim->admin("PUT", QStringLiteral("/admin/loki/oldest-acceptable"),
                         QJsonObject{{"timestamp", "2025-12-15T12:00:00Z"}})
                     .status,
            200);
        // 11:59:59.5 and 12:00:00.0 UTC.
        const QByteArray body
            = R"({"streams":[{"stream":{"guest_id":"g"},"values":[["1765799999500000000","old"],)"
              R"(["1765800000000000000","kept"]]}]})";
        // The limit is 1765800000 s. The first entry lies half a second below it and is refused;
        // the second is exactly equal and is kept, so the limit itself is still acceptable. The
        // push as a whole is answered with 400 even though one entry was stored.
        const HttpResult result = push(
            basicAuth(_sim->credentials().lokiUser, _sim->credentials().lokiPassword), "guest-screen", body);
        QCOMPARE(result.status, 400);
        QVERIFY2(result.body.contains("entry too far behind")
                && result.body.contains("oldest acceptable timestamp is: 2025-12-15T12:00:00Z"),
            result.body.constData());
        const Json pushes = SimClient::parse(_sim->admin("GET", QStringLiteral("/admin/loki/pushes")).body);
        QCOMPARE(SimClient::text(pushes[0]["streams"][0]["values"]),
            QStringLiteral(R"([["1765800000000000000","kept"]])"));
        // An object without a timestamp removes the limit, and the same body is then accepted in
        // full.
        QCOMPARE(
            _sim->admin("PUT", QStringLiteral("/admin/loki/oldest-acceptable"), QJsonObject{}).status, 200);
        QCOMPARE(push(basicAuth(_sim->credentials().lokiUser, _sim->credentials().lokiPassword),
                     "guest-screen", body)
                     .status,
            204);
    }

    // --- crash reports ---

    void envelopeIsStored()
    {
        // 17 bytes, 8 + 1 + 8, matching the length in the item header below. The text contains a
        // line break, so the length is what tells where the item ends; if this text changes, the
        // number has to change too.
        const QByteArray attachment = "line one\nline two";
        const QByteArray body = R"({"event_id":"9ec79c33ec9942ab8353589fcb2e04dc","dsn":"x"})"
                                "\n"
                                R"({"type":"event"})"
                                "\n"
                                R"({"message":"Failed decode payload","level":"error"})"
                                "\n"
                                R"({"type":"attachment","length":17,"filename":"debug.txt"})"
                                "\n"
            + attachment + "\n";
        const HttpResult result = sendEnvelope(_sim->credentials().crashProject, crashKey(), body);
        QCOMPARE(result.status, 200);
        // The answer repeats the event_id from the envelope header.
        QCOMPARE(result.object().value(QStringLiteral("id")).toString(),
            QStringLiteral("9ec79c33ec9942ab8353589fcb2e04dc"));

        const Json stored
            = SimClient::parse(_sim->admin("GET", QStringLiteral("/admin/crash/envelopes")).body);
        QCOMPARE(stored.size(), std::size_t(1));
        QCOMPARE(SimClient::text(stored[0]["project"]), _sim->credentials().crashProject);
        // The event item gives no length and ends with its line, the attachment is cut by its
        // length. Reading either wrongly would change the number of items.
        QCOMPARE(stored[0]["items"].size(), std::size_t(2));
        QCOMPARE(SimClient::text(stored[0]["items"][0]["payload"]["message"]),
            QStringLiteral("Failed decode payload"));
        // The event payload above is stored as parsed JSON, this one as plain text with its line
        // break intact.
        QCOMPARE(SimClient::text(stored[0]["items"][1]["payload"]), QString::fromUtf8(attachment));
    }

    void keyInQueryIsAccepted()
    {
        // The key travels in the query here, and no X-Sentry-Auth header is set.
        QNetworkRequest request(
            _sim->httpUrl(QStringLiteral("/api/%1/envelope/?sentry_key=%2")
                              .arg(_sim->credentials().crashProject, _sim->credentials().crashKey)));
        // An envelope with an empty header and no items is accepted. It has no event_id, so the
        // simulator supplies an id of 32 characters itself.
        const HttpResult result
            = testsupport::waitForReply(_client->network().post(request, QByteArray("{}\n")));
        QCOMPARE(result.status, 200);
        QCOMPARE(result.object().value(QStringLiteral("id")).toString().size(), 32);
    }

    void refusedEnvelopes_data()
    {
        QTest::addColumn<QString>("project");
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("encoding");
        QTest::addColumn<int>("status");
        // The smallest envelope used here with an item: envelope header, item header and payload,
        // one line each. Rows that use it can only fail for another reason.
        const QByteArray envelope = "{}\n{\"type\":\"event\"}\n{}\n";
        QTest::newRow("wrong key") << "*" << QByteArray("0000") << envelope << QByteArray() << 401;
        // The key is right but belongs to a different project, so the pair is refused. The row
        // needs the deployment's project to be something other than 7.
        QTest::newRow("other project") << "7" << QByteArray("*") << envelope << QByteArray() << 401;
        QTest::newRow("empty body") << "*" << QByteArray("*") << QByteArray() << QByteArray() << 400;
        QTest::newRow("header not JSON")
            << "*" << QByteArray("*") << QByteArray("event\n{}\n") << QByteArray() << 400;
        // The item claims 99 bytes, but only the three bytes of "abc" follow.
        QTest::newRow("length beyond the body")
            << "*" << QByteArray("*") << QByteArray("{}\n{\"type\":\"attachment\",\"length\":99}\nabc")
            << QByteArray() << 400;
        // The envelope is not compressed; the announced encoding alone leads to 415.
        QTest::newRow("compressed") << "*" << QByteArray("*") << envelope << QByteArray("gzip") << 415;
    }
    void refusedEnvelopes()
    {
        QFETCH(QString, project);
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, encoding);
        QFETCH(int, status);
        // "*" in either column is replaced here by the deployment's value, which is not known when
        // the table is written.
        const HttpResult result
            = sendEnvelope(project == QLatin1String("*") ? _sim->credentials().crashProject : project,
                key == "*" ? crashKey() : key, body, encoding);
        QCOMPARE(result.status, status);
        // A refused envelope must not show up in the store, whichever check stopped it.
        QCOMPARE(SimClient::text(
                     SimClient::parse(_sim->admin("GET", QStringLiteral("/admin/crash/envelopes")).body)),
            QStringLiteral("[]"));
    }
};

GS_TEST_MAIN(TestSimDiagnostics)
#include "tst_sim_diagnostics.moc"
