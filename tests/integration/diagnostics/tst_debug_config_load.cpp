// Loading a build configuration from the debug menu: a load that works is applied and its address and
// key are kept (the key in the credential store); a load that fails changes nothing stored and says so.

#include "AsyncTest.h"
#include "ConfigServiceSimulator.h"
#include "ScreenDebugState.h"
#include "ServiceOrvaneBuildConfig.h"
#include "ServiceOrvaneDebug.h"
#include "ServiceOrvaneDesign.h"
#include "TestMain.h"
#include "ToolsFlushbar.h"
#include "ToolsNavigator.h"
#include "ToolsProgressIndicator.h"
#include "ToolsStorage.h"

#include <QJsonArray>
#include <QJsonDocument>

using namespace std::chrono_literals;

// Each test runs loadConfigFrom of the debug screen against one simulated configuration service,
// then compares what storage, the active configuration, the toast and the log hold afterwards. The
// simulator starts once and is reset before each test, while the service registry is built anew in
// init and emptied in cleanup. init also seeds a stored address and key that differ from the
// simulator's own, so an overwritten value can be told from an untouched one. Both outcomes are
// judged against these seeds: a successful load replaces them, a failed one leaves them alone.
class TestDebugConfigLoad : public QObject {
    Q_OBJECT

private:
    testsupport::ConfigServiceSimulator _service;

    QString stored(const char* key) { return service<ToolsStorage>().getString(QString::fromLatin1(key)); }

private slots:
    void initTestCase() { _service.start(); }

    void init()
    {
        _service.reset();
        ServiceRegistry& registry = ServiceRegistry::instance();
        auto storage = std::make_shared<ToolsStorage>();
        registry.registerInstance<ToolsStorage>(storage);
        // Awaited here so that the putString calls below, and the reads in the tests, run on a
        // storage whose initialisation has finished.
        testsupport::awaitTask(storage->init());
        registry.registerLazySingleton<ToolsNavigator>([] { return std::make_shared<ToolsNavigator>(); });
        // The navigator is looked up when this factory runs, not when it is registered. The
        // indicator gets a plain pointer, so the navigator has to stay registered as long as the
        // indicator is in use.
        registry.registerLazySingleton<ToolsProgressIndicator>(
            [] { return std::make_shared<ToolsProgressIndicator>(&service<ToolsNavigator>()); });
        registry.registerLazySingleton<ToolsFlushbar>([] { return std::make_shared<ToolsFlushbar>(); });
        registry.registerLazySingleton<ServiceOrvaneDebug>(
            [] { return std::make_shared<ServiceOrvaneDebug>(); });
        storage->putString(
            QString::fromLatin1(ServiceOrvaneDebug::keyDebugUrl), QStringLiteral("https://before.example/"));
        storage->putString(
            QString::fromLatin1(ServiceOrvaneDebug::keyDebugSecret), QStringLiteral("Api-Key before.secret"));
        // The title and the preset are the two values successfulLoadIsAppliedAndKept looks for, so
        // a change here has to be repeated there.
        _service.serve(R"({"general_config":{"title":"Из меню","config":{"preset":"classic"}},"brands":[]})");
    }

    void cleanup() { ServiceRegistry::instance().reset(); }

    void successfulLoadIsAppliedAndKept()
    {
        ScreenDebugState state(nullptr, [] {});
        QCOMPARE(state.storedConfigUrl(), QStringLiteral("https://before.example/"));
        QVERIFY(testsupport::awaitTask(state.loadConfigFrom(_service.deployment.configServiceUrl,
                                           _service.deployment.configServiceSecret),
            30s));
        QCOMPARE(service<ServiceOrvaneBuildConfig>().getBuildConfig().generalConfig.title,
            QStringLiteral("Из меню"));
        QCOMPARE(service<ServiceOrvaneDesign>().activePreset(), DesignPreset::classic);
        QVERIFY(service<ServiceOrvaneBuildConfig>().isBackendConfig());
        QCOMPARE(stored(ServiceOrvaneDebug::keyDebugUrl), _service.deployment.configServiceUrl);
        QCOMPARE(stored(ServiceOrvaneDebug::keyDebugSecret), _service.deployment.configServiceSecret);
        QCOMPARE(service<ToolsFlushbar>().text(), QStringLiteral("Конфиг обновлен"));
        // Either condition will do: a hidden indicator passes at once, and entryCount is asked
        // only when it still counts as shown.
        QVERIFY(!service<ToolsProgressIndicator>().isShown()
            || service<ToolsProgressIndicator>().entryCount() == 0);
        // section(' ', 1) takes what follows the first space, so "Api-Key before.secret" would
        // give "before.secret". The check relies on that form: a key without a space would give an
        // empty text, which every line contains. as_const keeps the loop from detaching the shared
        // list.
        for (const QString& line : std::as_const(_service.log->lines))
            QVERIFY2(!line.contains(_service.deployment.configServiceSecret.section(QLatin1Char(' '), 1)),
                qPrintable(line));
    }

    // Without a typed key the stored key goes along, but only to the server it was stored for: an
    // address typed on the screen never receives a key meant for another server.
    void storedKeyGoesOnlyToItsOwnServer()
    {
        // The simulator's valid key is stored while the seeded address stays. The key alone would
        // be accepted, so only the differing address can be the reason it is held back.
        auto& storage = service<ToolsStorage>();
        const QString key = _service.deployment.configServiceSecret;
        storage.putString(QString::fromLatin1(ServiceOrvaneDebug::keyDebugSecret), key);
        ScreenDebugState state(nullptr, [] {});
        QCOMPARE(state.storedConfigUrl(), QStringLiteral("https://before.example/"));
        QVERIFY(!testsupport::awaitTask(state.loadConfigFrom(_service.deployment.configServiceUrl, {}), 30s));
        const QJsonArray requests = _service.sim.requests({}, "GET");
        // Without this check an empty list would skip the loop, and the test would pass without
        // having looked at a single request.
        QVERIFY(!requests.isEmpty());
        for (const QJsonValue& request : requests)
            QVERIFY2(!request["headers"]
                          .toObject()
                          .value("authorization")
                          .toString()
                          .contains(key.section(' ', 1)),
                qPrintable(QJsonDocument(request.toObject()).toJson()));
        // The log line shows that the key was withheld by decision, and the next check that
        // withholding it does not erase it from storage.
        QVERIFY(_service.log->contains(QStringLiteral("Сохраненный ключ не отправляется")));
        QCOMPARE(stored(ServiceOrvaneDebug::keyDebugSecret), key);

        // Stored for this server (http or https alike), it goes along.
        storage.putString(QString::fromLatin1(ServiceOrvaneDebug::keyDebugUrl),
            QString(_service.deployment.configServiceUrl)
                .replace(QStringLiteral("https://"), QStringLiteral("http://")));
        // The same call as before, again without a typed key. Only the stored address has changed,
        // and it now differs from the requested one in nothing but the scheme.
        QVERIFY(testsupport::awaitTask(state.loadConfigFrom(_service.deployment.configServiceUrl, {}), 30s));
        QCOMPARE(stored(ServiceOrvaneDebug::keyDebugSecret), key);
    }

    // A wrong key (403) or an address nobody answers: nothing stored changes, the toast says so.
    void failedLoadChangesNothing_data()
    {
        // An empty cell means "use the simulator's own value". The first row thus pairs the right
        // address with a wrong key, the second a dead address with the right key, so each row has
        // one cause of failure.
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("secret");
        QTest::newRow("wrong key") << QString() << QStringLiteral("Api-Key wrong.key");
        QTest::newRow("nobody answers")
            << QStringLiteral("https://127.0.0.1:1/api/v01/config-app/x/") << QString();
    }

    void failedLoadChangesNothing()
    {
        QFETCH(QString, address);
        QFETCH(QString, secret);
        // Read before the load, so the later comparison holds whatever title the configuration
        // starts with.
        const QString title = service<ServiceOrvaneBuildConfig>().getBuildConfig().generalConfig.title;
        ScreenDebugState state(nullptr, [] {});
        QVERIFY(!testsupport::awaitTask(
            state.loadConfigFrom(address.isEmpty() ? _service.deployment.configServiceUrl : address,
                secret.isEmpty() ? _service.deployment.configServiceSecret : secret),
            30s));
        QCOMPARE(stored(ServiceOrvaneDebug::keyDebugUrl), QStringLiteral("https://before.example/"));
        QCOMPARE(stored(ServiceOrvaneDebug::keyDebugSecret), QStringLiteral("Api-Key before.secret"));
        QVERIFY(!service<ServiceOrvaneBuildConfig>().isBackendConfig());
        QCOMPARE(service<ServiceOrvaneBuildConfig>().getBuildConfig().generalConfig.title, title);
        QCOMPARE(service<ToolsFlushbar>().text(),
            QStringLiteral("Не удалось обновить build config. Ошибка в логах"));
        QCOMPARE(service<ToolsFlushbar>().color(), ToolsFlushbar::errorColor);
        QVERIFY(_service.log->contains(QStringLiteral("Failed update build config")));
    }
};

// The class with Q_OBJECT is defined in a .cpp, so its moc file has to be included after the class
// definition.
GS_TEST_MAIN(TestDebugConfigLoad)
#include "tst_debug_config_load.moc"
