/*
 * Tests how brand fonts are found, registered and downloaded, and how the list of bundled assets
 * is read. A test writes files into a temporary asset folder, builds a configuration or document
 * in JSON, runs FontsLoader or ServiceAssets on it, and then reads the outcome from
 * BrandFontFaces, the captured log or the exception. The service registry and BrandFontFaces are
 * shared by the whole process, so init and cleanup reset them around each test. Downloads are
 * pointed at a closed local port, so a fetch shows up as a failure that names the address.
 */
#include "AppBuilderException.h"
#include "AsyncTest.h"
#include "BrandFontFaces.h"
#include "BrandingTestSupport.h"
#include "CrashReporter.h"
#include "DesignSwitch.h"
#include "FontsLoader.h"
#include "LimitedFileOutput.h"
#include "ServiceAssets.h"
#include "ServiceOrvaneBuildConfig.h"
#include "TestMain.h"

#include <QFontInfo>
#include <QTcpServer>

namespace {
// Flattens a report to one string, the type plus a mark when a stack trace came with it, so that a
// test can compare the whole list at once. The message and the extra data are dropped.
struct RecordingReporter : CrashReporter {
    QStringList exceptions;
    void captureException(
        const QString& type, const QString&, const QString& stackTrace, const QVariantMap&) override
    {
        exceptions.append(type + (stackTrace.isEmpty() ? QString() : QStringLiteral(" with stack")));
    }
    void captureEvent(const QString&, Level, const QVariantMap&) override { }
};

// Puts family i under style key i of the classic section, so the list must not be longer than
// styleKeys. Callers can rely on that order when they compare the families found.
BuildConfig configUsing(const QStringList& families)
{
    Json section = Json::object();
    for (qsizetype i = 0; i < families.size(); ++i)
        section[ClassicPresetKeys::styleKeys.at(i)]["font_family"] = families[i].toStdString();
    Json document;
    document["general_config"]["config"]["design_config_classic"] = section;
    return BuildConfig::fromJson(document);
}

// Listening without a port number makes the system pick a free one. The probe is destroyed on
// return, which closes the port again, so a request to this address is refused without leaving the
// machine.
QString closedPortBase()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return QStringLiteral("127.0.0.1:%1").arg(probe.serverPort());
}
} // namespace

class TestFontsAndAssets : public QObject {
    Q_OBJECT

private slots:
    // Gives each test its own log, asset folder and download folder. The assets are registered
    // last because the bundle comes from the folder created here.
    void init()
    {
        _log = brandingtest::captureLog();
        _assets = std::make_unique<brandingtest::AssetFolder>();
        _documents = std::make_unique<QTemporaryDir>();
        BrandFontFaces::clear();
        brandingtest::registerBranding(_assets->bundle());
    }
    void cleanup()
    {
        ServiceRegistry::instance().reset();
        BrandFontFaces::clear();
    }

    // Families are appended to what the list already holds. D is there from the start, so the D in
    // "e" adds nothing; A occurs twice and is listed once; C sits in an array and 7 is not a
    // string, so both are passed over. That leaves D, A, B.
    void familiesAreFoundInNestedObjectsOnly()
    {
        const Json design = json::parse(QByteArray(R"({"a":{"font_family":"A","b":{"font_family":"B"}},
            "list":[{"font_family":"C"}],"font_family":"A","d":{"font_family":7},"e":{"font_family":"D"}})"));
        QStringList families{QStringLiteral("D")};
        FontsLoader::extractFontFamilies(families, design);
        QCOMPARE(families, (QStringList{"D", "A", "B"}));
    }

    // One file per family: the manifest's families are left alone, an asset is matched by prefix (the
    // first listed wins), a downloaded file by its whole name before the first dot.
    void registrationRules()
    {
        _assets->write(FontsLoader::manifestKey, R"([{"family":"Pragmatica Sans","fonts":[]}])");
        // The copied files keep the family name stored inside the font, so the name registered
        // later tells which file was chosen: PT Serif means Brand-Bold.ttf, PT Sans would mean
        // Brand-Regular.ttf.
        _assets->copyBuiltIn(QStringLiteral("assets/fonts/PTSerif-Regular.ttf"),
            QStringLiteral("assets/fonts/Brand-Bold.ttf"));
        _assets->copyBuiltIn(QStringLiteral("assets/fonts/PTSans-Regular.ttf"),
            QStringLiteral("assets/fonts/Brand-Regular.ttf"));
        brandingtest::AssetFolder documents;
        documents.copyBuiltIn(
            QStringLiteral("assets/fonts/PTSansNarrow-Regular.ttf"), QStringLiteral("Local-Bold.ttf"));
        documents.copyBuiltIn(
            QStringLiteral("assets/fonts/PTSansNarrow-Regular.ttf"), QStringLiteral("Dotted.Bold.ttf"));

        FontsLoader loader(_assets->bundle(), documents.path());
        // Dotted.Bold.ttf is in the folder too, but a name with a second dot is not listed. That
        // is why "Dotted" finds nothing below.
        QCOMPARE(loader._getLocalFonts(), QStringList{"Local-Bold.ttf"});
        loader.loadFonts(
            configUsing({"Pragmatica", "Brand", "Local-Bold", "Local", "Dotted", "fonts/Gone.ttf"}));

        QVERIFY(_log->contains(QStringLiteral("Skip font family Pragmatica from FontManifest")));
        QCOMPARE(BrandFontFaces::familiesFor(QStringLiteral("Pragmatica")), QStringList());
        QCOMPARE(BrandFontFaces::familiesFor(QStringLiteral("Brand")), QStringList{"PT Serif"});
        QCOMPARE(BrandFontFaces::familiesFor(QStringLiteral("Local-Bold")), QStringList{"PT Sans Narrow"});
        // "Local" is the start of Local-Bold.ttf and would match under the prefix rule for assets;
        // for downloaded files it has to stay empty.
        QCOMPARE(BrandFontFaces::familiesFor(QStringLiteral("Local")), QStringList());
        QCOMPARE(BrandFontFaces::familiesFor(QStringLiteral("Dotted")), QStringList());
        QVERIFY(_log->contains(QStringLiteral("Not found asset for font family Local trying load in local")));
        // The path "fonts/Gone.ttf" is reduced to "Gone". The list is what the configuration asks
        // for, so it also holds families for which no file turns up.
        QVERIFY(_log->contains(
            QStringLiteral("Founded fonts [Pragmatica, Brand, Local-Bold, Local, Dotted, Gone]")));
        // QFontInfo reports the font Qt really uses, so this checks that a plain QFont with the
        // brand's name ends up at the registered face, not only that the table has an entry.
        QCOMPARE(QFontInfo(QFont(QStringLiteral("Brand"))).family(), QStringLiteral("PT Serif"));
    }

    // Brand.ttf is present and would match, yet nothing is registered: without a manifest
    // loadFonts stops before it handles any family. It logs the failure and lets no exception out,
    // since one would fail this test.
    void missingManifestEndsTheRunQuietly()
    {
        _assets->copyBuiltIn(
            QStringLiteral("assets/fonts/PTSerif-Regular.ttf"), QStringLiteral("assets/fonts/Brand.ttf"));
        FontsLoader(_assets->bundle(), _documents->path()).loadFonts(configUsing({"Brand"}));
        QVERIFY(_log->contains(QStringLiteral("Failed load fonts")));
        QCOMPARE(BrandFontFaces::familiesFor(QStringLiteral("Brand")), QStringList());
    }

    void downloadNeedsTheBrandsList_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<bool>("fails");
        // Has both lists that download reads, but its families are bare names and not paths, so no
        // request is made and the closed port does not matter. The rows after it each lack a part
        // that download needs.
        QTest::newRow("bare family names download nothing") << QByteArray(
            R"({"general_config":{"config":{"design_config_basic":{"small":{"font_family":"Pragmatica"}}}},
                "brands":[{"config":{},"localizations":[{"config":{"design_config_modern":{"big":{"font_family":"X"}}}}]}]})")
                                                            << false;
        QTest::newRow("no brands") << QByteArray(R"({"general_config":{}})") << true;
        QTest::newRow("brand without config") << QByteArray(R"({"brands":[{"localizations":[]}]})") << true;
        QTest::newRow("brand without localizations") << QByteArray(R"({"brands":[{"config":{}}]})") << true;
        QTest::newRow("not JSON") << QByteArray("<html>") << true;
    }
    void downloadNeedsTheBrandsList()
    {
        QFETCH(QByteArray, document);
        QFETCH(bool, fails);
        FontsLoader loader(_assets->bundle(), _documents->path());
        bool failed = false;
        try {
            // awaitTask passes the task's exception on to the caller. Any exception type counts
            // here, as the rows differ only in whether the download fails.
            testsupport::awaitTask(loader.download(closedPortBase(), document));
        } catch (const std::exception&) {
            failed = true;
        }
        QCOMPARE(failed, fails);
        // Holds for both outcomes: a failed download must not leave files behind, and a successful
        // one without font paths has nothing to write.
        QVERIFY(QDir(_documents->path()).isEmpty());
    }

    void failingFontEndsTheDownload_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("cause");
        // The only row with an accepted name, so the request is really sent. The expected cause
        // stops at the colon because the port differs from run to run.
        QTest::newRow("unreachable") << "/fonts/Brand-Bold.ttf"
                                     << "GET https://127.0.0.1:";
        // The literal holds two backslashes, which the JSON document reads as one escaped
        // backslash. The name that reaches the loader is therefore ..\Brand.ttf, which on Windows
        // leads out of the font folder.
        QTest::newRow("name that is no plain file name") << "/fonts/..\\\\Brand.ttf"
                                                         << "not an accepted font file name";
        // The data folder also holds the log file: a document must not name it.
        QTest::newRow("log file name") << "/fonts/app_logs.txt"
                                       << "not an accepted font file name";
        // Windows reserves device names such as CON, NUL, COM1 and LPT1 in any letter case and
        // even with an extension, so opening such a file would reach the device. The four rows
        // from here cover those variants.
        QTest::newRow("device name") << "/fonts/CON.ttf"
                                     << "not an accepted font file name";
        QTest::newRow("device name in lower case") << "/fonts/nul.otf"
                                                   << "not an accepted font file name";
        QTest::newRow("numbered device name") << "/fonts/COM1.ttf"
                                              << "not an accepted font file name";
        QTest::newRow("device name before a space") << "/fonts/LPT1 .ttf"
                                                    << "not an accepted font file name";
    }
    void failingFontEndsTheDownload()
    {
        QFETCH(QString, family);
        QFETCH(QString, cause);
        const QByteArray document
            = QStringLiteral(R"({"brands":[{"config":{"design_config_basic":{"small":{"font_family":"%1"}}},)"
                             R"("localizations":[]}]})")
                  .arg(family)
                  .toUtf8();
        FontsLoader loader(_assets->bundle(), _documents->path());
        try {
            testsupport::awaitTask(loader.download(closedPortBase(), document));
            QFAIL("no failure");
        } catch (const AppBuilderException& error) {
            // The message shows the name after JSON parsing, hence the two backslashes of the row
            // are turned into one before comparing.
            QCOMPARE(
                error.message(), QStringLiteral("Failed load font: [%1]").arg(family.replace("\\\\", "\\")));
            QVERIFY2(error.cause().contains(cause), qPrintable(error.cause()));
        }
        QVERIFY(QDir(_documents->path()).isEmpty());
    }

    void downloadedFontsHaveTheirOwnFolder()
    {
        const QString fonts = FontsLoader::documentsDirectory();
        QVERIFY(QDir(fonts).exists());
        // Keeps the log out of the folder that downloads write to, so a font name from a document
        // cannot hit the log file.
        QVERIFY(fonts != QFileInfo(LimitedFileOutput::defaultPath()).absolutePath());
        QCOMPARE(QFileInfo(fonts).fileName(), QStringLiteral("fonts"));
    }

    // A family named only in the design's "font_styles" overrides is downloaded and registered too.
    void familiesOfFontStylesAreFound()
    {
        const BuildConfig config = BuildConfig::fromJson(json::parse(QByteArray(
            R"({"general_config":{"config":{"design_config_basic":{"small":{"font_family":"Section"}},)"
            R"("font_styles":{"title":{"font_family":"Styled"}}}}})")));
        QCOMPARE(FontsLoader::_extractFontFamilies(config), (QStringList{"Section", "Styled"}));

        // The style is in the brand's own config this time and names a path. Since the port is
        // closed, a failure message with exactly this path proves that the address was found and
        // tried.
        const QByteArray document = R"({"brands":[{"config":{"font_styles":{"title":{"font_family":)"
                                    R"("/fonts/Styled.ttf"}}},"localizations":[]}]})";
        FontsLoader loader(_assets->bundle(), _documents->path());
        try {
            testsupport::awaitTask(loader.download(closedPortBase(), document));
            QFAIL("the address was not fetched");
        } catch (const AppBuilderException& error) {
            QCOMPARE(error.message(), QStringLiteral("Failed load font: [/fonts/Styled.ttf]"));
        }
    }

    // The application's own faces stand in for the design families, nearest width first.
    void applicationFontsStandInForTheDesignFamilies()
    {
        // Uses a default AssetBundle instead of the test's folder, so the manifest read here is
        // the application's own.
        FontsLoader(std::make_shared<AssetBundle>(), _documents->path()).registerManifestFonts();
        QCOMPARE(BrandFontFaces::familiesFor(QStringLiteral("Pragmatica")),
            (QStringList{"PT Sans", "PT Sans Narrow"}));
        // Asking for width 60 moves the narrow face to the front; without a width, PT Sans comes
        // first.
        QCOMPARE(BrandFontFaces::familiesFor(QStringLiteral("Pragmatica"), 60).value(0),
            QStringLiteral("PT Sans Narrow"));
        QCOMPARE(QFontInfo(QFont(QStringLiteral("Pragmatica"))).family(), QStringLiteral("PT Sans"));

        // Width 80 is enough to select the narrow face, while the font still carries the requested
        // stretch, weight and pixel size. The spacing of 0.4 px is 25.6 sixty-fourths, so the
        // stored value is off by less than 0.01 and the tolerance of 0.02 covers it.
        const QFont medium = DesignConfigBasic().styleMedium20().font(); // wght 600, wdth 80
        QCOMPARE(QFontInfo(medium).family(), QStringLiteral("PT Sans Narrow"));
        QCOMPARE(medium.weight(), QFont::Weight(600));
        QCOMPARE(medium.stretch(), 80);
        QCOMPARE(medium.pixelSize(), 20);
        QVERIFY(qAbs(medium.letterSpacing() - 0.4) < 0.02); // QFont keeps 1/64 px
        QCOMPARE(QFontInfo(DesignConfigClassic().styleName50().font()).family(), QStringLiteral("PT Serif"));
        // A style that asks for no width leaves the stretch unset, so font matching does not take
        // width into account.
        QCOMPARE(DesignConfigClassic().styleName50().font().stretch(), int(QFont::AnyStretch));
    }

    void shippedAssetsAreAllPresent()
    {
        // Replaces the registration made in init: without a bundle argument the services work on
        // the shipped assets and not on the temporary folder.
        brandingtest::registerBranding();
        testsupport::awaitTask(service<ServiceOrvaneBuildConfig>().init());
        QCOMPARE(service<ServiceOrvaneBuildConfig>().fromFileResult(), true);
        QCOMPARE(service<ServiceOrvaneDesign>().activePreset(), DesignPreset::basic);
        // rgba() is in ARGB order, so the leading ff is full opacity and the colour is e63b2e, not
        // the one in the member's name.
        QCOMPARE(service<ServiceOrvaneDesign>().basic().colorGeneralFF1E1E().rgba(), 0xffe63b2eu);

        ServiceAssets& assets = service<ServiceAssets>();
        testsupport::awaitTask(assets.init());
        QVERIFY(!_log->contains(QStringLiteral("Failed load assets")));
        // Reads the shipped list directly and asks the service for both sides of each entry, the
        // short name and the path, so an entry whose file is not there fails with its name.
        const Json names = json::parse(AssetBundle().load(ServiceAssets::listKey));
        for (auto it = names.begin(); it != names.end(); ++it) {
            QVERIFY2(assets.isAssetExists(QString::fromStdString(it.key())), it.key().c_str());
            QVERIFY(assets.isAssetExists(QString::fromStdString(it.value().get<std::string>())));
        }
        for (const char* path :
            {"assets/icons/close.32.svg", "assets/icons/settings.32.svg", "assets/icons/promo_done.svg",
                "assets/images/profile_male.svg", "assets/images/dish_stub.svg"})
            QVERIFY2(assets.isAssetExists(QString::fromLatin1(path)), path);
        QVERIFY(assets.isAssetExists(designedAsset()));
        // Shows that the service can also answer no; without this the checks above would pass for
        // a service that accepts any path.
        QVERIFY(!assets.isAssetExists(QStringLiteral("assets/images/unknown.png")));
        // init emptied BrandFontFaces, so a face for this family can only come from the steps
        // above.
        QVERIFY(!BrandFontFaces::familiesFor(QStringLiteral("Helsa Display")).isEmpty());
    }

    void assetList_data()
    {
        QTest::addColumn<QByteArray>("list"); // "-": no file
        QTest::addColumn<bool>("failure");
        QTest::addColumn<bool>("listedExists");
        QTest::newRow("no list") << QByteArray("-") << true << false;
        QTest::newRow("empty list") << QByteArray("") << false << false;
        QTest::newRow("listed and missing")
            << QByteArray(R"({"icon":"assets/icons/a.svg","gone":"assets/gone.png"})") << false << true;
        // One bad value rejects the whole list: a.svg is valid and its file exists, but it must
        // not be known afterwards. A listed file that is merely missing, as in the row before, is
        // no failure and leaves the other entries usable.
        QTest::newRow("value not a text")
            << QByteArray(R"({"icon":"assets/icons/a.svg","bad":3})") << true << false;
        QTest::newRow("not an object") << QByteArray(R"(["assets/icons/a.svg"])") << true << false;
    }
    void assetList()
    {
        QFETCH(QByteArray, list);
        QFETCH(bool, failure);
        QFETCH(bool, listedExists);
        auto reporter = std::make_shared<RecordingReporter>();
        // Must be registered before the assets are initialised, since init is what reports the
        // failure.
        ServiceRegistry::instance().registerInstance<CrashReporter>(reporter);
        if (list != "-")
            _assets->write(ServiceAssets::listKey, list);
        // Both files are written for every row, so whether a.svg is known depends on the list
        // alone.
        _assets->write(QStringLiteral("assets/icons/a.svg"), "<svg/>");
        _assets->write(QStringLiteral("assets/images/loader.png"), "png");
        // The preloader has to be configured before assets.init(). The configuration says
        // img/loader.png, while the asset is expected at assets/images/loader.png.
        service<ServiceOrvaneBuildConfig>().setBuildConfig(BuildConfig::fromJson(
            json::parse(QByteArray(R"({"general_config":{"config":{"preloader_file":"img/loader.png"}}})"))));

        ServiceAssets& assets = service<ServiceAssets>();
        testsupport::awaitTask(assets.init());
        QCOMPARE(_log->contains(QStringLiteral("Failed load assets")), failure);
        QCOMPARE(reporter->exceptions, failure ? QStringList{"AssetsLoadError with stack"} : QStringList());
        QCOMPARE(assets.isAssetExists(QStringLiteral("assets/icons/a.svg")), listedExists);
        QCOMPARE(assets.isAssetExists(QStringLiteral("icon")), listedExists);
        QVERIFY(!assets.isAssetExists(QStringLiteral("gone")));
        QVERIFY(!assets.isAssetExists(QStringLiteral("assets/gone.png")));
        QVERIFY(assets.isAssetExists(
            QStringLiteral("assets/images/loader.png"))); // the preloader is always tried

        // A second init returns early. The count of one also shows that the first call did the
        // work and was not skipped.
        testsupport::awaitTask(assets.init());
        QCOMPARE(_log->count(QStringLiteral("Skip - already init")), 1);
    }

private:
    std::shared_ptr<brandingtest::CapturedLog> _log;
    std::unique_ptr<brandingtest::AssetFolder> _assets;
    // Passed to FontsLoader as the folder for downloaded fonts. The download tests check that it
    // is still empty, and QTemporaryDir deletes it when init replaces it.
    std::unique_ptr<QTemporaryDir> _documents;
};

// QFont needs a QGuiApplication, hence the GUI form of the main macro.
GS_GUI_TEST_MAIN(TestFontsAndAssets)
#include "tst_fonts_and_assets.moc"
