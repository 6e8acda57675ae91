/*
 * Runs the application's start-up configuration against a simulated configuration service and
 * checks where the settings came from. A test puts a document or a fault into the simulator,
 * awaits init() or fetchFromBackEnd(), then compares the resulting configuration, the active
 * design, the log and the requests the simulator recorded. Whether the fallback was used is read
 * from one log message, which the failure rows expect and the successful starts must not contain.
 */
#include "AsyncTest.h"
#include "ConfigServiceSimulator.h"
#include "ServiceOrvaneBuildConfig.h"
#include "ServiceOrvaneDesign.h"
#include "TestMain.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStandardPaths>

using namespace std::chrono_literals;

namespace {
// Joins JSON text without checking or escaping it. The first argument must be a complete value and
// the second a complete member with its key, which lets a caller leave "brands" out altogether.
// document("{}") ends in "config":{}},"brands":[]}.
QByteArray document(const char* design, const char* brands = R"("brands":[])")
{
    return QByteArray(R"({"general_config":{"title":"Из сервиса","config":)") + design + "}," + brands + "}";
}

// Looked up on each call instead of being kept, because cleanup() resets the registry between
// tests.
ServiceOrvaneBuildConfig& buildConfig()
{
    return service<ServiceOrvaneBuildConfig>();
}
} // namespace

class TestConfigService : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { _service.start(); }

    // No build_config.json among the assets: the start goes to the configuration service.
    void init() { _service.reset(); }
    // Runs after each data row, so that a secret given to setDebugSecret() in one row does not
    // reach the next.
    void cleanup() { ServiceRegistry::instance().reset(); }

    void serviceConfigurationIsUsedWhenTheAssetFails()
    {
        _service.serve(document(R"({"preset":"modern","color_theme":"dark"})"));
        testsupport::LoopStats stats;
        testsupport::awaitTask(buildConfig().init(), 30s, &stats);

        QCOMPARE(buildConfig().fromFileResult(), false);
        QCOMPARE(buildConfig().getBuildConfig().generalConfig.title, QStringLiteral("Из сервиса"));
        QCOMPARE(service<ServiceOrvaneDesign>().activePreset(), DesignPreset::modern);
        // The value is in AARRGGBB order: opaque, with red 49 and green and blue 06.
        QCOMPARE(service<ServiceOrvaneDesign>().modern().colorGeneralFF6060().rgba(), 0xff490606u);
        QVERIFY(
            _service.log->contains(QStringLiteral("[ServiceOrvaneBuildConfig._initFromBackEnd] завершен")));
        QVERIFY(!_service.log->contains(QStringLiteral("подстановка тестового конфига")));

        // Fetched twice (configuration, then its fonts), over TLS, with the deployment's key.
        const QJsonArray requests = _service.sim.requests(QStringLiteral("/api/v01/config-app/*/"), "GET");
        QCOMPARE(requests.size(), 2);
        for (const auto& request : requests) {
            QCOMPARE(request[QStringLiteral("port")].toString(), QStringLiteral("https"));
            QCOMPARE(request[QStringLiteral("headers")][QStringLiteral("authorization")].toString(),
                _service.deployment.configServiceSecret);
        }
        // section() drops the word before the first space, so "Api-Key abc.def" is searched for as
        // "abc.def". The secret must contain a space: without one the section is empty, each line
        // contains it and the check fails.
        for (const QString& line : std::as_const(_service.log->lines))
            QVERIFY2(!line.contains(_service.deployment.configServiceSecret.section(QLatin1Char(' '), 1)),
                qPrintable(line));
    }

    // Given with "http://" on the TLS port, the address only works because it is upgraded.
    void plainAddressIsFetchedOverTls()
    {
        _service.serve(document(R"({"preset":"classic"})"));
        QString plain = _service.deployment.configServiceUrl;
        plain.replace(QStringLiteral("https://"), QStringLiteral("http://"));
        // Calls the fetch directly, without init(), so the returned configuration is checked and
        // not the active design.
        const BuildConfig config = testsupport::awaitTask(
            buildConfig().fetchFromBackEnd(_service.deployment.configServiceSecret, plain), 30s);
        QCOMPARE(config.generalConfig.designConfig.preset, QStringLiteral("classic"));
    }

    void failuresFallBackToTheTestConfiguration_data()
    {
        QTest::addColumn<QByteArray>("served"); // empty: nothing for this id
        QTest::addColumn<QString>("secret"); // empty: the deployment's
        // The document itself is good here; only the key differs from the deployment's.
        QTest::newRow("wrong key") << document("{}")
                                   << QStringLiteral("Api-Key wrongwro.ng0123456789abcdef0123456789abcd");
        QTest::newRow("no document") << QByteArray() << QString();
        QTest::newRow("document without brands") << document("{}", R"("localizations":[])") << QString();
        // The document arrives intact, but the font it names is not served. One missing font is
        // enough to give up the whole configuration.
        QTest::newRow("font that cannot be fetched") << document("{}",
            R"("brands":[{"config":{"design_config_basic":{"small":{"font_family":"/fonts/Gone.ttf"}}},"localizations":[]}])")
                                                     << QString();
    }
    void failuresFallBackToTheTestConfiguration()
    {
        QFETCH(QByteArray, served);
        QFETCH(QString, secret);
        if (!served.isEmpty())
            _service.serve(served);
        // Has to come before init(), which makes the request that carries the secret.
        if (!secret.isEmpty())
            buildConfig().setDebugSecret(secret);
        testsupport::awaitTask(buildConfig().init(), 60s);
        QVERIFY(_service.log->contains(QStringLiteral("подстановка тестового конфига")));
        QCOMPARE(buildConfig().getBuildConfig().generalConfig.deepLinkSchema, QStringLiteral("orvane://"));
        // No row serves a localization, so this address can only come from the substituted
        // configuration.
        QCOMPARE(buildConfig().getBuildConfig().localizations.first().serverUrl,
            _service.deployment.configServiceTestServerUrl);
        QCOMPARE(service<ServiceOrvaneDesign>().activePreset(), DesignPreset::basic);
    }

    // A font named by its address is fetched from the service's own host and port, over TLS, and kept in
    // the fonts folder.
    void fontFilesAreDownloaded()
    {
        _service.serve(document("{}",
            R"("brands":[{"config":{"design_config_basic":{"small":{"font_family":"/fonts/Brand-Bold.ttf"}}},"localizations":[]}])"));
        // The "fail" fault with status 200 serves as a way to answer with a chosen body. The bytes
        // are not a real font, and the start is still expected to succeed with them.
        _service.sim.admin("POST", "/admin/faults",
            QJsonObject{{"path", "/fonts/Brand-Bold.ttf"}, {"mode", "fail"}, {"status", 200},
                {"body", "FONT BYTES"}});
        testsupport::awaitTask(buildConfig().init(), 30s);

        QVERIFY(!_service.log->contains(QStringLiteral("подстановка тестового конфига")));
        const QJsonArray fonts = _service.sim.requests(QStringLiteral("/fonts/Brand-Bold.ttf"), "GET");
        // A count of one shows that the font was requested in this run, so the test does not rest
        // on a file left in the folder by an earlier one.
        QCOMPARE(fonts.size(), 1);
        QCOMPARE(fonts.first()[QStringLiteral("port")].toString(), QStringLiteral("https"));
        QFile saved(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
            + QStringLiteral("/fonts/Brand-Bold.ttf"));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), QByteArray("FONT BYTES"));
    }

    // A slow service holds up only this step; the event loop keeps turning meanwhile.
    void slowServiceDoesNotBlock()
    {
        _service.serve(document(R"({"preset":"modern"})"));
        // The pattern covers the configuration requests, each held back by 1500 ms. As init() may
        // send more than one, the elapsed time below is checked only as a lower bound.
        _service.sim.admin("POST", "/admin/faults",
            QJsonObject{{"path", "/api/v01/config-app/**"}, {"mode", "delay"}, {"delay_ms", 1500}});
        testsupport::LoopStats stats;
        testsupport::awaitTask(buildConfig().init(), 30s, &stats);
        QCOMPARE(service<ServiceOrvaneDesign>().activePreset(), DesignPreset::modern);
        QVERIFY2(stats.elapsedMs >= 1500, qPrintable(QString::number(stats.elapsedMs)));
        // Fifty turns in 1500 ms is one per 30 ms on average, a low bar for a running loop but out
        // of reach if the wait blocked the thread.
        QVERIFY2(stats.turns >= 50, qPrintable(QString::number(stats.turns)));
    }

private:
    // Shared by all tests of the class: started once, reset before each row, and the source of the
    // log, the deployment values and the simulator that they check against.
    testsupport::ConfigServiceSimulator _service;
};

GS_TEST_MAIN(TestConfigService)
#include "tst_config_service.moc"
