/*
 * Checks how ServiceAuth keeps the login token in memory, in ToolsStorage and behind the log mask.
 * Before each test, init() makes a new temporary folder and log capture, and restart() builds a
 * new ServiceAuth over that folder. A test that calls restart() again therefore sees only what
 * reached storage. The service registry and the secret mask are global, so both are emptied
 * between tests, and a service is looked up again after a restart instead of reusing an older
 * reference.
 */
#include "BackendFixtures.h"
#include "ConnectRecords.h"
#include "PairingStore.h"
#include "SecretMask.h"
#include "ServiceAuth.h"
#include "TestMain.h"

namespace {
AuthData token(const QString& access, const QString& refresh)
{
    // The fields are filled by position: 300 is expires_in and 1800 is refresh_expires_in. A
    // change in the field order of AuthData has to be followed here.
    return AuthData{access, 300, 1800, refresh, "Bearer", 0, "state-1", "profile email"};
}

class RecordingPairingStore : public PairingStore {
public:
    // The base clear() is not called, so the call is counted without touching any pairing data.
    void clear() override { ++clearCount; }
    int clearCount = 0;
};
} // namespace

class TestServiceAuth : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> _dir;
    std::shared_ptr<testsupport::CapturedLog> _log;

    // Looked up at each call, because restart() registers a new storage and an older reference
    // would not follow it.
    ToolsStorage& storage() { return service<ToolsStorage>(); }

    // A new token holder over the same settings, as after a restart.
    ServiceAuth& restart()
    {
        // Emptying the registry first lets go of the old storage and token holder before new ones
        // are registered over the same folder.
        ServiceRegistry::instance().reset();
        testsupport::registerStorage(_dir->path());
        ServiceRegistry::instance().registerLazySingleton<ServiceAuth>(
            [] { return std::make_shared<ServiceAuth>(); });
        // This lookup builds the lazy singleton, and init() then reads the stored token, so a test
        // can check the outcome as soon as restart() returns.
        service<ServiceAuth>().init();
        return service<ServiceAuth>();
    }

private slots:
    void init()
    {
        _dir = std::make_unique<QTemporaryDir>();
        SecretMask::clear();
        // The capture is in place before restart(), so the lines that init() writes land in it as
        // well.
        _log = testsupport::captureLog();
        restart();
    }

    void cleanup() { ServiceRegistry::instance().reset(); }

    void tokenSurvivesARestart()
    {
        service<ServiceAuth>().setAuthData(token("access-111111", "refresh-111111"));
        ServiceAuth& auth = restart();
        QVERIFY(auth.authData());
        QCOMPARE(auth.authData()->accessToken, QString("access-111111"));
        QCOMPARE(auth.bearerHeader(), std::optional<QString>("Bearer access-111111"));
    }

    void unreadableStoredTokenIsRemoved_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::newRow("not JSON") << "{broken";
        QTest::newRow("a list") << "[]";
        // Valid JSON with only one key left out: a single missing key makes the whole record
        // unreadable.
        QTest::newRow("missing scope")
            << R"({"access_token":"a","expires_in":1,"refresh_expires_in":1,)"
               R"("refresh_token":"r","token_type":"t","not-before-policy":0,"session_state":"s"})";
    }
    void unreadableStoredTokenIsRemoved()
    {
        QFETCH(QString, stored);
        // Written straight to storage, since setAuthData() takes a complete record and could not
        // produce these texts.
        storage().putString(ServiceAuth::keyStorageAuthData, stored);
        ServiceAuth& auth = restart();
        QVERIFY(!auth.authData());
        QVERIFY(!auth.isContainsToken());
        QVERIFY(!storage().getStringNullable(ServiceAuth::keyStorageAuthData));
        QVERIFY(_log->contains("[E] [ServiceAuth.init] Stored token cannot be read, it is removed"));
    }

    void containsToken_data()
    {
        QTest::addColumn<QString>("access");
        QTest::addColumn<QString>("refresh");
        QTest::addColumn<bool>("contains");
        QTest::newRow("both") << "a"
                              << "r" << true;
        // Either token on its own is enough; only a record with both empty counts as holding none.
        QTest::newRow("refresh only") << ""
                                      << "r" << true;
        QTest::newRow("access only") << "a"
                                     << "" << true;
        QTest::newRow("neither") << ""
                                 << "" << false;
    }
    void containsToken()
    {
        QFETCH(QString, access);
        QFETCH(QString, refresh);
        QFETCH(bool, contains);
        ServiceAuth& auth = service<ServiceAuth>();
        QVERIFY(!auth.isContainsToken());
        auth.setAuthData(token(access, refresh));
        QCOMPARE(auth.isContainsToken(), contains);
    }

    void setAuthDataNeverLogsTheTokens()
    {
        service<ServiceAuth>().setAuthData(token("access-222222", "refresh-222222"));
        // Clearing passes through setAuthData() without a record, which gives the "null" line
        // checked below.
        service<ServiceAuth>().clear();
        QVERIFY2(
            _log->contains(
                "[I] [ServiceAuth.setAuthData] Вызван {\"access_token\":\"********\",\"expires_in\":300"),
            qPrintable(_log->text()));
        QVERIFY(_log->contains("[I] [ServiceAuth.setAuthData] Вызван null"));
        QVERIFY(!_log->contains("access-222222"));
        QVERIFY(!_log->contains("refresh-222222"));
    }

    // Every renewal brings new tokens (and every connect a new broker password); the log mask keeps only
    // what is held now and the values just before, so it does not grow over weeks of renewals.
    void logMaskStaysBoundedOverRenewals()
    {
        ServiceAuth& auth = service<ServiceAuth>();
        const auto renewal = [](int n) {
            Json json = Json::parse(R"({"access_token":"","expires_in":300,"refresh_expires_in":1800,
                "refresh_token":"","token_type":"Bearer","not-before-policy":0,"session_state":"s",
                "scope":"profile email"})");
            json["access_token"] = QString("access-%1-abcdef").arg(n).toStdString();
            json["refresh_token"] = QString("refresh-%1-abcdef").arg(n).toStdString();
            return AuthData::fromJson(json);
        };
        const auto broker = [](int n) {
            Json json = Json::parse(R"({"user":"u","password":"","vhost":"/","host":"h","port":"5672"})");
            json["password"] = QString("broker-%1-abcdef").arg(n).toStdString();
            return RabbitMQConfig::fromJson(json);
        };
        // Only growth from here on counts. The limit of 8 is 2 x 3 for the token records plus 2
        // for the broker password; a mask that kept everything would gain at least 3000 values in
        // 1000 rounds.
        const qsizetype before = SecretMask::secrets().size();
        for (int n = 1; n <= 1000; ++n) {
            auth.setAuthData(renewal(n));
            // The result is dropped on purpose: parsing the config is what puts the broker
            // password into the mask.
            broker(n);
        }
        // Two tokens and the stored record, now and before; the broker password, now and before.
        QVERIFY2(SecretMask::secrets().size() - before <= 8, qPrintable(SecretMask::secrets().join(", ")));
        QCOMPARE(
            SecretMask::apply("access-1000-abcdef refresh-999-abcdef broker-1000-abcdef broker-999-abcdef"),
            QString("******** ******** ******** ********"));
        // Two renewals back is already forgotten, so this text passes through unmasked.
        QCOMPARE(SecretMask::apply("access-998-abcdef"), QString("access-998-abcdef"));

        auth.clear(); // a cleared record's tokens stay masked for lines still on their way out
        QCOMPARE(SecretMask::apply("access-1000-abcdef"), QString("********"));
    }

    void clearAppForgetsTokenAndPairing()
    {
        // The test holds its own pointer to the store, so it can read the count after clearApp()
        // has run.
        auto pairing = std::make_shared<RecordingPairingStore>();
        ServiceRegistry::instance().registerInstance<PairingStore>(pairing);
        ServiceAuth& auth = service<ServiceAuth>();
        auth.setAuthData(token("access-333333", "refresh-333333"));
        auth.clearApp();
        QVERIFY(!auth.isContainsToken());
        QVERIFY(!auth.bearerHeader());
        QVERIFY(!storage().getStringNullable(ServiceAuth::keyStorageAuthData));
        QCOMPARE(pairing->clearCount, 1);
        QVERIFY(!restart().authData());
    }
};

GS_TEST_MAIN(TestServiceAuth)
#include "tst_service_auth.moc"
