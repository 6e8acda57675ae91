/*
 * Checks how the build configuration is loaded at start, using a temporary set of assets and a
 * loopback address that refuses connections. Before each test init() makes a new log capture and
 * asset folder and registers the services, and cleanup() resets the registry, so a service
 * reference is good only within one test. A loading test writes the asset first, awaits init() on
 * the service, then reads the outcome from fromFileResult(), the configuration, the active preset
 * and the captured log. Later tests call the helpers for addresses, links, files and exceptions
 * directly.
 */
#include "AppBuilderException.h"
#include "AsyncTest.h"
#include "BrandingTestSupport.h"
#include "OrvaneFiles.h"
#include "OrvaneLinks.h"
#include "SecretMask.h"
#include "ServiceOrvaneBuildConfig.h"
#include "ServiceOrvaneDesign.h"
#include "TestMain.h"

#include <QTcpServer>

using namespace std::chrono_literals;

namespace {
// The tail contains 0123456789abcdef, which the fallback test looks for in the captured lines to
// prove that the secret was not logged.
const QString secret = QStringLiteral("Bearer abcdefgh.0123456789abcdef0123456789abcdef");

// An address on loopback where nothing listens: connections are refused at once.
QString unreachableAddress()
{
    // Listening without a port number lets the system pick a free one. The probe closes when it
    // goes out of scope, after the port has been copied into the text, so the returned address
    // names a port that was free a moment ago. A fixed port could belong to some running program.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return QStringLiteral("http://127.0.0.1:%1/api/v01/config-app/6f1c2f4e-8d7b-4a59-9b3e-2f64c1d0a7e5/")
        .arg(probe.serverPort());
}

// The test server address given here comes back as serverUrl of the single localization in the
// test configuration, which is how the fallback test recognises that configuration.
DeploymentSettings deployment()
{
    DeploymentSettings settings;
    settings.configServiceUrl = unreachableAddress();
    settings.configServiceSecret = secret;
    settings.configServiceTestServerUrl = QStringLiteral("https://test.example/");
    return settings;
}

// Looks the service up on each call, so a test gets the instance registered by its own init() and
// not one from an earlier test.
ServiceOrvaneBuildConfig& buildConfig()
{
    return service<ServiceOrvaneBuildConfig>();
}
} // namespace

class TestBuildConfigLoading : public QObject {
    Q_OBJECT

private slots:
    // The order matters: the asset folder must exist before its bundle is handed to
    // registerBranding(), and the log is captured before registration so that lines written while
    // the services are set up are caught too.
    void init()
    {
        // The mask is reached through static functions and is not part of the registry that
        // cleanup() resets, so it is emptied here to keep the secrets of one test from masking
        // text in the next.
        SecretMask::clear();
        _log = brandingtest::captureLog();
        _assets = std::make_unique<brandingtest::AssetFolder>();
        _deployment = deployment();
        brandingtest::registerBranding(_assets->bundle(), _deployment);
    }
    void cleanup() { ServiceRegistry::instance().reset(); }

    void validAssetIsUsedWithoutTheService()
    {
        // The asset has to be written before init() is awaited, because init() is what reads it.
        _assets->write(ServiceOrvaneBuildConfig::assetKey,
            R"({"general_config":{"title":"Shop","config":{"preset":"modern"}}})");
        testsupport::awaitTask(buildConfig().init());
        QCOMPARE(buildConfig().fromFileResult(), true);
        QCOMPARE(buildConfig().getBuildConfig().generalConfig.title, QStringLiteral("Shop"));
        // The preset comes from the asset as well, so this shows that loading also rebuilt the
        // design and did not merely store the document.
        QCOMPARE(service<ServiceOrvaneDesign>().activePreset(), DesignPreset::modern);
        QVERIFY(_log->contains(QStringLiteral("[ServiceOrvaneBuildConfig.init] релизный режим")));
        QVERIFY(_log->contains(QStringLiteral("[ServiceOrvaneBuildConfig.initFromFile] текст файла[{")));
        QVERIFY(_log->contains(QStringLiteral("[ServiceOrvaneBuildConfig.initFromFile] завершен")));
        // No trace of a fetch in the log proves that the service was not contacted, which a
        // correct title alone would not show.
        QVERIFY(!_log->contains(QStringLiteral("fetchFromBackEnd")));
    }

    // Whatever is wrong with the asset, the start goes on: the service is tried, then the test
    // configuration is used, and every step is logged.
    void unusableAssetFallsBackToTheTestConfiguration_data()
    {
        QTest::addColumn<QByteArray>("asset"); // empty: no file
        // An empty array stands for an absent file: the test writes nothing for this row, so the
        // file is missing and not merely empty.
        QTest::newRow("missing") << QByteArray();
        QTest::newRow("not JSON") << QByteArray("{\"general_config\":");
        QTest::newRow("an array") << QByteArray("[]");
        // This row is valid JSON with the right outer shape. It fails one step later than the
        // others, when the general settings are read as an object.
        QTest::newRow("general settings not an object") << QByteArray(R"({"general_config":"x"})");
    }
    void unusableAssetFallsBackToTheTestConfiguration()
    {
        QFETCH(QByteArray, asset);
        if (!asset.isEmpty())
            _assets->write(ServiceOrvaneBuildConfig::assetKey, asset);
        // The preset is forced before loading so that the rebuild done by the fallback has
        // something to overwrite. It must still be classic afterwards, although the test
        // configuration by itself gives basic, as the end of the test shows.
        service<ServiceOrvaneDesign>().setDesignConfigType(QStringLiteral("classic")); // forced: survives

        // This path includes the failed request to the service, so the wait is allowed 35 seconds
        // instead of the default used where the asset is good.
        testsupport::awaitTask(buildConfig().init(), 35s);

        // False means that the asset was tried and found unusable, as opposed to the empty result
        // when it is not tried at all.
        QCOMPARE(buildConfig().fromFileResult(), false);
        QVERIFY(_log->contains(QStringLiteral("[ServiceOrvaneBuildConfig.initFromFile] Ошибка")));
        QVERIFY(_log->contains(QStringLiteral("[ServiceOrvaneBuildConfig._initFromBackEnd] вызван")));
        // The address is fetched over TLS.
        QVERIFY(_log->contains(QStringLiteral("CAN NOT LOAD BUILD CONFIG WITH URL[https://127.0.0.1:")));
        QVERIFY(_log->contains(QStringLiteral(
            "[ServiceOrvaneBuildConfig.initDev] Ошибка загрузки, подстановка тестового конфига (in ")));
        // The log line about loading fonts must be absent on this path.
        QVERIFY(!_log->contains(QStringLiteral("Загрузка шрифтов")));

        const BuildConfig& config = buildConfig().getBuildConfig();
        QCOMPARE(config.generalConfig.deepLinkSchema, QStringLiteral("orvane://"));
        QCOMPARE(config.generalConfig.designConfig.codeType, QStringLiteral("qr"));
        QCOMPARE(config.localizations.size(), 1);
        QCOMPARE(config.localizations.first().serverUrl, QStringLiteral("https://test.example/"));
        QCOMPARE(config.localizations.first().brands.first().name, QStringLiteral("alpha"));
        QCOMPARE(service<ServiceOrvaneDesign>().activePreset(), DesignPreset::classic);

        // Lifting the forced preset rebuilds the design from the configuration in use, which
        // reveals the preset of the test configuration.
        service<ServiceOrvaneDesign>().setDesignConfigType(std::nullopt);
        QCOMPARE(service<ServiceOrvaneDesign>().activePreset(), DesignPreset::basic);
        // The whole log is searched, not just the error lines, since the secret could appear in
        // any step of the failed fetch.
        for (const QString& line : std::as_const(_log->lines))
            QVERIFY2(!line.contains(QStringLiteral("0123456789abcdef")), qPrintable(line));
    }

    void configurationLoadedByTheDebugMenuSkipsTheAsset()
    {
        _assets->write(ServiceOrvaneBuildConfig::assetKey, R"({"general_config":{"title":"Shop"}})");
        // The flag has to be set before init(), which consults it to decide whether to read the
        // asset. The asset written above is valid on purpose: if it were read, the result would be
        // true.
        buildConfig().setBackendConfig(true);
        testsupport::awaitTask(buildConfig().init(), 35s);
        // The result has three states: true for an asset that was used, false for one that failed,
        // and empty when the asset was skipped.
        QCOMPARE(buildConfig().fromFileResult(), std::nullopt);
        QCOMPARE(buildConfig().getBuildConfig().generalConfig.deepLinkSchema, QStringLiteral("orvane://"));
    }

    void credentialsInTheDocumentAreMaskedInTheLog_data()
    {
        QTest::addColumn<QByteArray>("asset");
        QTest::addColumn<bool>("parses");
        // The expected text keeps the spacing of the source: the cut document has a space after
        // the colon and so does its masked form. For the service file the whole string value is
        // replaced, not the two credentials inside it.
        QTest::addColumn<QString>("maskedText"); // the masked value as the log shows it
        QTest::newRow("parsed document")
            << QByteArray(R"({"general_config":{"config":{"click_house_password":)"
                          R"("db-password-123","maps":{"api_key":"maps-key-456"}}}})")
            << true << "\"click_house_password\":\"********\"";
        // A cut file does not parse, yet its text is logged: the values are found in the text.
        QTest::newRow("cut document") << QByteArray(R"({"general_config":{"config":{"click_house_password":)"
                                                    R"( "db-password-123","maps":{"api_key":"maps-key-4)")
                                      << false << "\"click_house_password\": \"********\"";
        // A whole service file as text: its inner quotes are escaped in the document's text.
        QTest::newRow("third-party service file")
            << QByteArray(R"({"general_config":{"google_services_config":"{\"client\":{\"api_key\":)"
                          R"(\"maps-key-456\",\"db\":\"db-password-123\"}}"}})")
            << true << "\"google_services_config\":\"********\"";
    }
    void credentialsInTheDocumentAreMaskedInTheLog()
    {
        QFETCH(QByteArray, asset);
        QFETCH(bool, parses);
        QFETCH(QString, maskedText);
        _assets->write(ServiceOrvaneBuildConfig::assetKey, asset);
        // The cut document does not parse and so goes on to the service, which is why this wait is
        // also 35 seconds.
        testsupport::awaitTask(buildConfig().init(), 35s);
        QCOMPARE(buildConfig().fromFileResult(), parses);
        // Requiring the masked form guards against an empty success: without it the test would
        // also pass if the document were not logged at all.
        QVERIFY(_log->contains(maskedText));
        for (const QString& line : std::as_const(_log->lines)) {
            QVERIFY2(!line.contains(QStringLiteral("db-password")), qPrintable(line));
            // The needle is shorter than the full key maps-key-456 so that it also matches the cut
            // document, where the value ends after maps-key-4.
            QVERIFY2(!line.contains(QStringLiteral("maps-key-4")), qPrintable(line));
        }
    }

    // Masking applies to the log only. The value handed on in the configuration must be the real
    // one, not the row of asterisks.
    void credentialsAreCarriedUnchanged()
    {
        _assets->write(ServiceOrvaneBuildConfig::assetKey,
            R"({"general_config":{"config":{"click_house_password":"db-password-123"}}})");
        testsupport::awaitTask(buildConfig().init());
        QCOMPARE(buildConfig().getBuildConfig().generalConfig.designConfig.clickHousePassword,
            QStringLiteral("db-password-123"));
    }

    // A configuration that parses but breaks the design rebuild is refused: the one in use stays, with
    // its design, and later rebuilds keep working.
    void configurationThatBreaksTheDesignIsNotKept()
    {
        _assets->write(ServiceOrvaneBuildConfig::assetKey,
            R"({"general_config":{"title":"Kept","config":{"preset":"classic"}}})");
        testsupport::awaitTask(buildConfig().init());
        auto& design = service<ServiceOrvaneDesign>();
        // The callback is asked during a design rebuild, so throwing from it makes the rebuild
        // fail after the document itself has parsed.
        design.setUseDefaultConfigSource([]() -> bool { throw std::runtime_error("rebuild failed"); });
        // Parsing is done outside the checked call, so the exception expected below can only come
        // from setBuildConfig().
        const BuildConfig rejected = BuildConfig::fromJson(json::parse(
            QByteArray(R"({"general_config":{"title":"Rejected","config":{"preset":"modern"}}})")));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, buildConfig().setBuildConfig(rejected));
        // The title and the preset are both checked because they are held by two services, and a
        // refusal must leave the two in agreement: Kept with classic, not Rejected with classic.
        QCOMPARE(buildConfig().getBuildConfig().generalConfig.title, QStringLiteral("Kept"));
        QCOMPARE(design.activePreset(), DesignPreset::classic);

        // The throwing callback has to be removed before the next setter, since that setter
        // rebuilds the design and would throw as well.
        design.setUseDefaultConfigSource({});
        design.setDesignConfigType(QStringLiteral("modern"));
        QCOMPARE(design.activePreset(), DesignPreset::modern);
        design.setDesignConfigType(std::nullopt);
        QCOMPARE(design.activePreset(), DesignPreset::classic); // rebuilt from the kept configuration
    }

    // The per-language replacements carry text styles; one keyed by a colour is skipped, not applied.
    void replacementOfAColourIsSkipped()
    {
        // In the classic section general is a colour and title is a text style, yet both get a
        // style here. The first must be skipped and the second applied, so one bad key does not
        // cost the good one or the whole asset.
        _assets->write(ServiceOrvaneBuildConfig::assetKey,
            R"({"general_config":{"title":"Styled","config":{"preset":"classic","design_config_classic":{)"
            R"("languages":{"ru":{"general":{"font_size":30},"title":{"font_size":31}}}}}}})");
        testsupport::awaitTask(buildConfig().init());
        QCOMPARE(buildConfig().fromFileResult(), true);
        QCOMPARE(buildConfig().getBuildConfig().generalConfig.title, QStringLiteral("Styled"));
        // The size is optional. Falling back to 0 turns a missing size into a failed comparison
        // with 31 instead of an error on access.
        QCOMPARE(service<ServiceOrvaneDesign>().classic().styleTitle70().fontSize().value_or(0), 31.0);
        QVERIFY(_log->contains(QStringLiteral("Замена key[general] пропущена")));
        service<ServiceOrvaneDesign>().setDesignConfigType(QStringLiteral("modern")); // still switches
        QCOMPARE(service<ServiceOrvaneDesign>().activePreset(), DesignPreset::modern);
        service<ServiceOrvaneDesign>().setDesignConfigType(std::nullopt);
    }

    // The scheme and path are dropped and a port appears only if the address states one. IPv6
    // hosts keep their brackets, without which the colon before the port could not be told from
    // those in the address: [::1]:8443, not ::1:8443.
    void hostAndPort_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("hostAndPort");
        QTest::newRow("name") << "https://cfg.example.test/api/v01/"
                              << "cfg.example.test";
        QTest::newRow("name and port") << "https://cfg.example.test:8443/api"
                                       << "cfg.example.test:8443";
        QTest::newRow("IPv4 and port") << "http://10.0.0.5:8080/"
                                       << "10.0.0.5:8080";
        QTest::newRow("IPv6 and port") << "https://[::1]:8443/api"
                                       << "[::1]:8443";
        QTest::newRow("IPv6") << "https://[2001:db8::7]/api"
                              << "[2001:db8::7]";
    }
    void hostAndPort()
    {
        QFETCH(QString, address);
        QFETCH(QString, hostAndPort);
        QCOMPARE(orvane::hostAndPortOf(address), hostAndPort);
    }

    void fetchFailureIsAnAppBuilderException()
    {
        // Called directly, the fetch reports its failure to the caller. It is init() that absorbs
        // the failure and turns to the test configuration.
        QVERIFY_THROWS_EXCEPTION(AppBuilderException,
            testsupport::awaitTask(buildConfig().fetchFromBackEnd(secret, unreachableAddress())));
        // Text that is no address must end in the same exception type as a refused connection, so
        // callers need a single handler.
        QVERIFY_THROWS_EXCEPTION(AppBuilderException,
            testsupport::awaitTask(buildConfig().fetchFromBackEnd(secret, QStringLiteral("nonsense"))));
    }

    void debugSourceResetsToTheDeployment()
    {
        buildConfig().setDebugUrl(QStringLiteral("https://other.example/config/"));
        // Setting the debug secret also makes it known to the mask. The check below gives the
        // value without the word Token, so the credential is recognised on its own.
        buildConfig().setDebugSecret(QStringLiteral("Token zzzzzzzz.yyyyyyyy"));
        QVERIFY(SecretMask::apply(QStringLiteral("key zzzzzzzz.yyyyyyyy"))
                    .contains(QLatin1String(SecretMask::mask)));
        // The reset restores the values of the deployment passed at registration and does not
        // clear them to empty.
        buildConfig().resetDebugSource();
        QCOMPARE(buildConfig().debugUrl(), _deployment.configServiceUrl);
        QCOMPARE(buildConfig().debugSecret(), secret);
    }

    void globalLink_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("plain");
        QTest::addColumn<QString>("slashAware");
        QTest::newRow("relative") << "img/a.png"
                                  << "https://h/"
                                  << "https://h/img/a.png"
                                  << "https://h/img/a.png";
        QTest::newRow("slash meets slash") << "/img/a.png"
                                           << "https://h/"
                                           << "https://h//img/a.png"
                                           << "https://h/img/a.png";
        QTest::newRow("no slash on either side") << "a.ttf"
                                                 << "http://h"
                                                 << "http://ha.ttf"
                                                 << "http://ha.ttf";
        // The scheme is recognised whatever its case, and the link is returned as written, still
        // in capitals.
        QTest::newRow("absolute stays") << "HTTPS://cdn/a.ttf"
                                        << "https://h/"
                                        << "HTTPS://cdn/a.ttf"
                                        << "HTTPS://cdn/a.ttf";
        QTest::newRow("empty stays") << ""
                                     << "https://h/"
                                     << ""
                                     << "";
        QTest::newRow("triple slash collapses") << "//a.png"
                                                << "https://h/"
                                                << "https://h//a.png"
                                                << "https://h//a.png";
    }
    void globalLink()
    {
        QFETCH(QString, link);
        QFETCH(QString, base);
        QFETCH(QString, plain);
        QFETCH(QString, slashAware);
        QCOMPARE(orvane::useGlobalLinkIfNeed(link, base), plain);
        QCOMPARE(orvane::useGlobalLinkIfNeed(link, base, orvane::LinkJoin::slashAware), slashAware);
    }

    void appBuilderExceptionText()
    {
        const AppBuilderException error(
            QStringLiteral("message"), QStringLiteral("cause"), QStringLiteral("stack"));
        // The bar is 62 exclamation marks and fills all four places marked %1, because arg()
        // replaces each occurrence of the lowest number. The stack is not part of the text.
        const QString bar = QString(62, QLatin1Char('!'));
        QCOMPARE(error.toString(),
            QStringLiteral("[ORVANE SDK]\n%1\n%1\nmessage\nException:\ncause\n%1\n%1\n").arg(bar));
        QCOMPARE(QString::fromUtf8(error.what()), error.toString());
    }

    // When the cause is itself an AppBuilderException, the new one takes over its root cause and
    // stack and replaces only the message, so repeated wrapping does not bury the first error.
    void throwErrorNeverNests()
    {
        try {
            orvane::throwError(
                QStringLiteral("inner"), QStringLiteral("root cause"), QStringLiteral("inner stack"));
        } catch (...) {
            // The second call must be made inside the handler, because std::current_exception()
            // yields the inner exception only while it is being handled.
            try {
                orvane::throwError(
                    QStringLiteral("outer"), std::current_exception(), QStringLiteral("outer stack"));
            } catch (const AppBuilderException& outer) {
                QCOMPARE(outer.message(), QStringLiteral("outer"));
                QCOMPARE(outer.cause(), QStringLiteral("root cause"));
                QCOMPARE(outer.stackTrace(), QStringLiteral("inner stack"));
                return;
            }
        }
        QFAIL("no AppBuilderException");
    }

    void saveFileReplacesContent()
    {
        const QString path = _assets->path() + QStringLiteral("/saved.ttf");
        QCOMPARE(orvane::saveFile("first version", path), path);
        // The second content is shorter on purpose: writing over the old bytes without truncating
        // would leave 2irst version in the file.
        orvane::saveFile("2", path);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("2"));
        // A folder that does not exist is not created. The save fails instead.
        QVERIFY_THROWS_EXCEPTION(AppBuilderException,
            orvane::saveFile("x", _assets->path() + QStringLiteral("/missing/dir/a.ttf")));
    }

    void loadFileFailureNamesTheAddress()
    {
        const QString base = unreachableAddress().section(QLatin1Char('/'), 0, 2);
        try {
            testsupport::awaitTask(orvane::loadFile(base, QStringLiteral("/fonts/A.ttf")));
            QFAIL("no failure");
        } catch (const AppBuilderException& error) {
            QCOMPARE(error.message(),
                QStringLiteral("CAN NOT LOAD FILE WITH URL[%1/fonts/A.ttf]. PLEASE CHECK URL GETTING")
                    .arg(base));
        }
    }

private:
    std::shared_ptr<brandingtest::CapturedLog> _log;
    std::unique_ptr<brandingtest::AssetFolder> _assets;
    // Kept because each call of deployment() probes for a port anew and may get another one. The
    // reset test has to compare with the address that was actually registered.
    DeploymentSettings _deployment;
};

// Q_OBJECT in a source file needs its generated moc code included at the end of that same file.
GS_TEST_MAIN(TestBuildConfigLoading)
#include "tst_build_config_loading.moc"
