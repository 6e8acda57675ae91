#include "BackendFixtures.h"
#include "PairingStore.h"
#include "SecretMask.h"
#include "ServiceAuth.h"
#include "TestMain.h"

namespace {
AuthData token(const QString& access, const QString& refresh)
{
    return AuthData{access, 300, 1800, refresh, "Bearer", 0, "state-1", "profile email"};
}

class RecordingPairingStore : public PairingStore {
public:
    void clear() override { ++clearCount; }
    int clearCount = 0;
};
} // namespace

class TestServiceAuth : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> _dir;
    std::shared_ptr<testsupport::CapturedLog> _log;

    ToolsStorage& storage() { return service<ToolsStorage>(); }

    // A new token holder over the same settings, as after a restart.
    ServiceAuth& restart()
    {
        ServiceRegistry::instance().reset();
        testsupport::registerStorage(_dir->path());
        ServiceRegistry::instance().registerLazySingleton<ServiceAuth>(
            [] { return std::make_shared<ServiceAuth>(); });
        service<ServiceAuth>().init();
        return service<ServiceAuth>();
    }

private slots:
    void init()
    {
        _dir = std::make_unique<QTemporaryDir>();
        SecretMask::clear();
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
        QTest::newRow("missing scope")
            << R"({"access_token":"a","expires_in":1,"refresh_expires_in":1,)"
               R"("refresh_token":"r","token_type":"t","not-before-policy":0,"session_state":"s"})";
    }
    void unreadableStoredTokenIsRemoved()
    {
        QFETCH(QString, stored);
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
        service<ServiceAuth>().clear();
        QVERIFY2(
            _log->contains(
                "[I] [ServiceAuth.setAuthData] Вызван {\"access_token\":\"********\",\"expires_in\":300"),
            qPrintable(_log->text()));
        QVERIFY(_log->contains("[I] [ServiceAuth.setAuthData] Вызван null"));
        QVERIFY(!_log->contains("access-222222"));
        QVERIFY(!_log->contains("refresh-222222"));
    }

    void clearAppForgetsTokenAndPairing()
    {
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
