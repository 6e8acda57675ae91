// The simulator's token endpoint and the bearer check in front of its services.

#include "SimClient.h"
#include "TestMain.h"

#include <QTest>

using testsupport::HttpResult;
using testsupport::SimulatorProcess;

namespace {
// Checks how the simulator issues bearer tokens and how its services accept or refuse them. A test
// posts a password grant as a form, then tries the token on a protected path, where 404 means the
// token was accepted and 401 means it was not. The tests share one process, which init() resets,
// except that the lifetime test starts its own with a different option.
const QString tokenPath = QStringLiteral("/realms/master/protocol/openid-connect/token");
// Any bearer-protected endpoint; an unknown task answers 404 once the token is accepted.
const QString protectedPath = QStringLiteral("/api/v1/tasks/no-such-task");
} // namespace

class TestSimAuth : public QObject {
    Q_OBJECT

    SimulatorProcess _sim{SimulatorProcess::Options{false, {}}};
    // Destroyed before _sim, being declared after it, so the client does not outlive the process
    // it uses.
    std::unique_ptr<SimClient> _client;

    // The content type is separate from the encoding, so a test can send a correct form under the
    // wrong type. The empty last argument keeps the client's own token out of the request.
    HttpResult requestToken(
        const QString& path, const SimulatorProcess::FormFields& form, const QByteArray& contentType)
    {
        return _client->send("POST", path, SimulatorProcess::encodeForm(form), contentType, QByteArray());
    }

private slots:
    void initTestCase() { QVERIFY(_client = SimClient::started(_sim)); }

    void init() { _client->resetSimulator(); }

    // The password of the deployment file holds quotes, backslashes, commas and semicolons: a grant
    // also shows that the simulator reads such values from the INI file intact.
    void passwordGrantIssuesTokenRecord()
    {
        const HttpResult result
            = requestToken(tokenPath, SimulatorProcess::passwordGrant(_sim.credentials().authPassword),
                "application/x-www-form-urlencoded");
        QCOMPARE(result.status, 200);
        const Json record = SimClient::parse(result.body);
        // The comparison is exact: an extra, absent or moved key fails it.
        QCOMPARE(SimClient::keys(record),
            QStringList({"access_token", "expires_in", "refresh_expires_in", "refresh_token", "token_type",
                "not-before-policy", "session_state", "scope"}));
        QVERIFY(record["expires_in"].is_number_integer());
        QVERIFY(record["refresh_expires_in"].is_number_integer());
        QVERIFY(record["not-before-policy"].is_number_integer());
        QCOMPARE(SimClient::text(record["token_type"]), QStringLiteral("Bearer"));
        QVERIFY(!record["access_token"].get<std::string>().empty());
        QVERIFY(record["access_token"] != record["refresh_token"]);

        // The fields alone do not prove that the token works, so it is used once: 404 instead of
        // 401 means it passed the check.
        const QByteArray bearer
            = "Bearer " + QByteArray::fromStdString(record["access_token"].get<std::string>());
        QCOMPARE(_client->send("GET", protectedPath, {}, {}, bearer).status, 404);
    }

    void grantRefusals_data()
    {
        // An empty field leaves the valid form as it is. Otherwise the named field is replaced by
        // the value, or only removed when the value is null.
        QTest::addColumn<QString>("realm");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("error");

        const QByteArray form = "application/x-www-form-urlencoded";
        QTest::newRow("other realm") << "test"
                                     << ""
                                     << "" << form << 404 << "Realm does not exist";
        // QString() is null and removes the field, unlike "" in the empty password row, which
        // sends the field with no text.
        QTest::newRow("no grant type") << "master"
                                       << "grant_type" << QString() << form << 400 << "invalid_request";
        QTest::newRow("form sent as JSON content")
            << "master"
            << ""
            << "" << QByteArray("application/json") << 400 << "invalid_request";
        QTest::newRow("client credentials grant")
            << "master"
            << "grant_type"
            << "client_credentials" << form << 400 << "unsupported_grant_type";
        // The token record contains a refresh token, but this endpoint refuses to exchange one.
        QTest::newRow("refresh grant") << "master"
                                       << "grant_type"
                                       << "refresh_token" << form << 400 << "unsupported_grant_type";
        // A wrong client is reported as invalid_client, a wrong user or password as invalid_grant,
        // all with status 401.
        QTest::newRow("other client") << "master"
                                      << "client_id"
                                      << "admin-cli" << form << 401 << "invalid_client";
        QTest::newRow("other user") << "master"
                                    << "username"
                                    << "guest-screen" << form << 401 << "invalid_grant";
        QTest::newRow("wrong password") << "master"
                                        << "password"
                                        << "not-the-password" << form << 401 << "invalid_grant";
        QTest::newRow("empty password") << "master"
                                        << "password"
                                        << "" << form << 401 << "invalid_grant";
    }
    void grantRefusals()
    {
        QFETCH(QString, realm);
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QByteArray, contentType);
        QFETCH(int, status);
        QFETCH(QString, error);

        // Starts from a grant that would succeed, so that a row fails only for the one thing it
        // changes.
        SimulatorProcess::FormFields form = SimulatorProcess::passwordGrant(_sim.credentials().authPassword);
        if (!field.isEmpty()) {
            // The old entry is removed before the new one is added, or the form would carry the
            // field twice. The replaced field ends up last.
            form.removeIf([&](const auto& pair) { return pair.first == field; });
            if (!value.isNull())
                form.append({field, value});
        }
        const HttpResult result = requestToken(
            QStringLiteral("/realms/%1/protocol/openid-connect/token").arg(realm), form, contentType);
        QCOMPARE(result.status, status);
        QCOMPARE(result.object().value(QStringLiteral("error")).toString(), error);
        QVERIFY(!result.object().contains(QStringLiteral("access_token")));
    }

    void bearerRefusals_data()
    {
        QTest::addColumn<QByteArray>("authorization");
        QTest::addColumn<QString>("detail");
        // A request without the header gets its own detail text; the other rows send a header and
        // share one text.
        QTest::newRow("no header") << QByteArray() << "Not authenticated";
        QTest::newRow("basic scheme") << QByteArray("Basic Z3Vlc3Q6Z3Vlc3Q=") << "Invalid or expired token";
        QTest::newRow("unknown token") << QByteArray("Bearer not-issued-here") << "Invalid or expired token";
        // The scheme word with nothing after it still counts as a header that was sent.
        QTest::newRow("empty token") << QByteArray("Bearer ") << "Invalid or expired token";
    }
    void bearerRefusals()
    {
        QFETCH(QByteArray, authorization);
        QFETCH(QString, detail);
        // One path for each of three services, payload, tasks and terminals, so the check is shown
        // to stand in front of all of them.
        for (const QString& path : {QStringLiteral("/api/v1/payload/123456"), protectedPath,
                 QStringLiteral("/api/v1/terminals/t/components/c/tasks")}) {
            // Only the terminals path ends in "tasks" and is posted to; protectedPath ends in
            // "no-such-task" and stays a GET. The POST has an empty body and must still get 401,
            // so the token is checked before the content.
            const QByteArray verb = path.endsWith(QLatin1String("tasks")) ? "POST" : "GET";
            const HttpResult result = _client->send(verb, path, {}, {}, authorization);
            QCOMPARE(result.status, 401);
            QCOMPARE(result.object().value(QStringLiteral("error_code")).toString(),
                QStringLiteral("unauthorized"));
            QCOMPARE(result.object().value(QStringLiteral("detail")).toString(), detail);
        }
    }

    // The renewal path of the display: after expiry the old token is refused, a new grant works.
    void expiredTokensAreRefusedUntilANewGrant()
    {
        const QByteArray before = _client->bearer();
        // Shows that the token worked before the expiry; otherwise the 401 below would prove
        // nothing.
        QCOMPARE(_client->send("GET", protectedPath).status, 404);
        QCOMPARE(_sim.admin("POST", QStringLiteral("/admin/tokens/expire")).status, 200);

        // Passes the old token explicitly, so that the refusal is certain to concern that token.
        const HttpResult refused = _client->send("GET", protectedPath, {}, {}, before);
        QCOMPARE(refused.status, 401);
        QCOMPARE(refused.object().value(QStringLiteral("detail")).toString(),
            QStringLiteral("Invalid or expired token"));

        _client->forgetToken();
        // The client has to drop its stored token first, or bearer() could hand back the same one.
        QVERIFY(_client->bearer() != before);
        QCOMPARE(_client->send("GET", protectedPath).status, 404);
    }

    void tokensRunOutAfterTheirLifetime()
    {
        // The lifetime is a command line option, so this test needs a process of its own; one
        // second would be too short for the other tests.
        SimulatorProcess shortLived(
            SimulatorProcess::Options{false, {QStringLiteral("--token-lifetime"), "1"}});
        QString error;
        QVERIFY2(shortLived.start(&error), qPrintable(error));
        SimClient client(shortLived);
        const QByteArray form = SimulatorProcess::encodeForm(
            SimulatorProcess::passwordGrant(shortLived.credentials().authPassword));
        // This grant is made only to read expires_in. The calls below use the token that the
        // client obtains for itself.
        const HttpResult grant
            = client.send("POST", tokenPath, form, "application/x-www-form-urlencoded", QByteArray());
        QCOMPARE(SimClient::text(SimClient::parse(grant.body)["expires_in"]), QStringLiteral("1"));

        // Has to run within a second of the client's grant, so slow steps must not be put in
        // between.
        QCOMPARE(client.send("GET", protectedPath).status, 404);
        // 1200 ms is longer than the lifetime of 1000 ms, with 200 ms to spare.
        QTest::qWait(1200);
        // The 401 depends on the client sending its stored token again instead of asking for a new
        // one.
        QCOMPARE(client.send("GET", protectedPath).status, 401);
    }
};

GS_TEST_MAIN(TestSimAuth)
#include "tst_sim_auth.moc"
