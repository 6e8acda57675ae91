/*
 * Checks how the design is built from a build configuration and how C++ helpers and QML then read
 * it. Most tests pass a JSON object to applyGeneralDesign(), which sets it on the configuration
 * service. That rebuilds the design before the call returns, so the lookups that follow see the
 * new values without waiting. Settings forced on the design service outlive such updates until
 * they are cleared with nullopt. QmlDesign repeats the lookups through an engine, to prove that
 * QML agrees with C++.
 */
#include "BrandingTestSupport.h"
#include "Design.h"
#include "DesignSwitch.h"
#include "Events.h"
#include "ServiceAssets.h"
#include "ServiceOrvaneBuildConfig.h"
#include "ServiceOrvaneDesign.h"
#include "TestMain.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlExpression>
#include <QSignalSpy>

// JSON texts holding "#" are written as plain string literals: moc misreads "#" inside raw strings.
namespace {
// Fetched from the registry on each call, because init() registers the services anew for every
// test.
ServiceOrvaneDesign& design()
{
    return service<ServiceOrvaneDesign>();
}

// Applies a build configuration whose general design is the given JSON object.
void applyGeneralDesign(const QByteArray& designJson)
{
    // The argument must be a complete JSON object, braces included, as it is pasted in as the
    // value of config. For example {"caps":"off"} becomes
    // {"general_config":{"config":{"caps":"off"}}}.
    service<ServiceOrvaneBuildConfig>().setBuildConfig(
        BuildConfig::fromJson(json::parse("{\"general_config\":{\"config\":" + designJson + "}}")));
}
} // namespace

// The design as QML sees it: a "Design" facade in an engine's root context.
struct QmlDesign {
    // Declared before the engine, so it is destroyed after it. The engine's root context holds a
    // plain pointer to the facade, which must stay valid for as long as the engine lives.
    Design facade;
    QQmlEngine engine;

    QmlDesign() { engine.rootContext()->setContextProperty(QStringLiteral("Design"), &facade); }

    // A failing expression is printed as a warning and does not stop the test. The value returned
    // is then normally invalid and converts to an empty string, 0 or false, so a comparison
    // expecting false could pass on a broken expression; look for the warning.
    QVariant evaluate(const QString& expression)
    {
        QQmlExpression e(engine.rootContext(), nullptr, expression);
        const QVariant value = e.evaluate();
        if (e.hasError())
            qWarning() << e.error().toString();
        return value;
    }
};

class TestDesignService : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // The log is captured before registration so that the lines of service setup are included.
        _log = brandingtest::captureLog();
        brandingtest::registerBranding();
    }
    void cleanup() { ServiceRegistry::instance().reset(); }

    void beforeTheFirstUpdateLookupsGiveBuiltInBasicValues()
    {
        QCOMPARE(design().activePreset(), DesignPreset::basic);
        QCOMPARE(getColorTheme(), ColorTheme::light);
        // Opaque ffffff is the built-in white. After the first update the light theme gives fefefe
        // for the same colour, so this value tells that no theme has been applied yet.
        QCOMPARE(design().basic().colorPlainFFFFFF().rgba(), 0xffffffffu);
        QCOMPARE(design().classic().colorBasicF8F8F8().rgba(), 0xfff8f8f8u);
    }

    void withoutGeneralDesignThePresetIsBasicInTheLightTheme()
    {
        // An empty document still triggers a rebuild. Its absent general settings count as no
        // choice, not as an error.
        service<ServiceOrvaneBuildConfig>().setBuildConfig(
            BuildConfig::fromJson(json::parse(QByteArray("{}"))));
        QCOMPARE(design().activePreset(), DesignPreset::basic);
        QVERIFY(isBasic());
        QVERIFY(isLight());
        QCOMPARE(design().basic().colorPlainFFFFFF().rgba(), 0xfffefefeu); // light theme value
        QCOMPARE(design().basic().colorGeneralFF1E1E().rgba(), 0xffff1e1eu);
        // Light theme colours differ from the built-in ones, but this text style does not, so it
        // must equal that of a default-constructed record.
        QVERIFY(design().basic().styleMedium20() == DesignConfigBasic().styleMedium20());
    }

    void presetSelection_data()
    {
        QTest::addColumn<QByteArray>("preset");
        QTest::addColumn<int>("active");
        QTest::addColumn<double>("divider");
        QTest::newRow("basic") << QByteArray("\"basic\"") << int(DesignPreset::basic) << 1.0;
        QTest::newRow("classic") << QByteArray("\"classic\"") << int(DesignPreset::classic) << 1.5;
        QTest::newRow("modern") << QByteArray("\"modern\"") << int(DesignPreset::modern) << 2.0;
        // Preset names are matched exactly. A different case is treated like an unknown name and
        // leads to basic, not to an error.
        QTest::newRow("capital letter selects basic")
            << QByteArray("\"Classic\"") << int(DesignPreset::basic) << 1.0;
        QTest::newRow("unknown selects basic") << QByteArray("\"retro\"") << int(DesignPreset::basic) << 1.0;
    }
    void presetSelection()
    {
        QFETCH(QByteArray, preset);
        QFETCH(int, active);
        QFETCH(double, divider);
        // The row values already carry their JSON quotes, so they are pasted in without adding
        // any.
        applyGeneralDesign("{\"preset\":" + preset + "}");
        QCOMPARE(int(design().activePreset()), active);
        QCOMPARE(dividerSize(), divider);
        // The second part of the asset path is the preset's folder. Using the enum value as an
        // index relies on basic, classic and modern being numbered 0, 1 and 2; a change of that
        // order would break this line first.
        QCOMPARE(designedAsset().section(QLatin1Char('/'), 1, 1),
            QStringList({"basic", "classic", "modern"}).at(active));
    }

    // Whatever the document says, every view agrees with the preset that configSwitch draws.
    void viewsAgreeWithTheDrawnPreset_data()
    {
        QTest::addColumn<QByteArray>("designJson");
        QTest::addColumn<QString>("drawn");
        QTest::newRow("basic") << QByteArray("{\"preset\":\"basic\"}") << "basic";
        QTest::newRow("classic") << QByteArray("{\"preset\":\"classic\"}") << "classic";
        QTest::newRow("modern") << QByteArray("{\"preset\":\"modern\"}") << "modern";
        QTest::newRow("capital letter") << QByteArray("{\"preset\":\"Modern\"}") << "basic";
        QTest::newRow("unknown") << QByteArray("{\"preset\":\"retro\"}") << "basic";
        QTest::newRow("missing") << QByteArray("{}") << "basic";
    }
    void viewsAgreeWithTheDrawnPreset()
    {
        QFETCH(QByteArray, designJson);
        QFETCH(QString, drawn);
        applyGeneralDesign(designJson);
        // Each branch returns its own name, so the text picked tells which branch was called.
        const QString picked = configSwitch([](auto&) { return QStringLiteral("basic"); },
            [](auto&) { return QStringLiteral("classic"); }, [](auto&) { return QStringLiteral("modern"); });
        QCOMPARE(picked, drawn);
        QCOMPARE(isBasic(), drawn == "basic");
        QCOMPARE(isClassic(), drawn == "classic");
        QCOMPARE(isModern(), drawn == "modern");
        // For a preset that is not active the helper returns an empty optional. Its QML
        // counterpart returns null for the same case, as checked further down.
        QCOMPARE(onlyBasic([] { return 1; }).has_value(), drawn == "basic");
        QCOMPARE(onlyModern([] { return 1; }).has_value(), drawn == "modern");

        QmlDesign qml;
        const auto evaluate = [&](const QString& expression) { return qml.evaluate(expression); };
        QCOMPARE(evaluate("Design.preset").toString(), drawn);
        QCOMPARE(evaluate("Design.isBasic").toBool(), drawn == "basic");
        QCOMPARE(evaluate("Design.isClassic").toBool(), drawn == "classic");
        QCOMPARE(evaluate("Design.isModern").toBool(), drawn == "modern");
        QCOMPARE(evaluate("Design.onlyBasic(7) === 7").toBool(), drawn == "basic");
        // The strict comparison tells null from undefined, which an ordinary == in QML would treat
        // as equal.
        QCOMPARE(evaluate("Design.onlyBasic(7) === null").toBool(), drawn != "basic");
        QCOMPARE(evaluate("Design.onlyModern(7) === 7").toBool(), drawn == "modern");
        QCOMPARE(evaluate("Design.onlyModern(7) === null").toBool(), drawn != "modern");
    }

    // All three records are complete at any time, whichever preset is active, so each row reads
    // one colour from each. Without a color_theme, basic and modern take their light values and
    // classic its dark ones.
    void colourTheme_data()
    {
        QTest::addColumn<QByteArray>("designJson");
        QTest::addColumn<uint>("basicPlain1");
        QTest::addColumn<uint>("classicGeneral");
        QTest::addColumn<uint>("modernGeneral");
        QTest::addColumn<int>("themeInUse");
        QTest::newRow("missing, basic")
            << QByteArray("{}") << 0xfffefefeu << 0xffd1b155u << 0xffff6060u << int(ColorTheme::light);
        // The colours equal those of the row above, because the document names no theme in either.
        // Only the theme in use changes, since it follows the active preset and classic defaults
        // to dark.
        QTest::newRow("missing, classic is dark anyway")
            << QByteArray("{\"preset\":\"classic\"}") << 0xfffefefeu << 0xffd1b155u << 0xffff6060u
            << int(ColorTheme::dark);
        // A stated theme wins over the dark default of classic: its general colour turns from
        // d1b155 to 977c2c.
        QTest::newRow("light") << QByteArray("{\"color_theme\":\"light\",\"preset\":\"classic\"}")
                               << 0xfffefefeu << 0xff977c2cu << 0xffff6060u << int(ColorTheme::light);
        QTest::newRow("dark") << QByteArray("{\"color_theme\":\"dark\",\"preset\":\"modern\"}") << 0xff000000u
                              << 0xffd1b155u << 0xff490606u << int(ColorTheme::dark);
    }
    void colourTheme()
    {
        QFETCH(QByteArray, designJson);
        QFETCH(uint, basicPlain1);
        QFETCH(uint, classicGeneral);
        QFETCH(uint, modernGeneral);
        QFETCH(int, themeInUse);
        applyGeneralDesign(designJson);
        QCOMPARE(design().basic().colorPlainFFFFFF().rgba(), basicPlain1);
        QCOMPARE(design().classic().colorGeneralD1B155().rgba(), classicGeneral);
        QCOMPARE(design().modern().colorGeneralFF6060().rgba(), modernGeneral);
        QCOMPARE(int(getColorTheme()), themeInUse);
    }

    // One colour or style of the active preset, highest first: overrides, "ru" replacement, the section
    // of the highest layer that has it, the theme, the built-in value.
    void precedence_data()
    {
        QTest::addColumn<QByteArray>("designJson");
        QTest::addColumn<uint>("general");
        QTest::addColumn<double>("mediumSize");
        QTest::newRow("theme only") << QByteArray("{}") << 0xffff1e1eu << 20.0;
        QTest::newRow("dark theme") << QByteArray("{\"color_theme\":\"dark\"}") << 0xffff4040u << 20.0;
        // The section sets general and medium only, so these two change while the other colours of
        // the record stay with the dark theme.
        QTest::newRow("section over theme")
            << QByteArray("{\"color_theme\":\"dark\",\"design_config_basic\":{\"general\":\"#ff000001\","
                          "\"medium\":{\"font_family\":\"A\",\"size\":21}}}")
            << 0xff000001u << 21.0;
        // Only the ru replacement counts, so the size is 22 and not 23 from en. There is no colour
        // in the section, and general keeps its light theme value.
        QTest::newRow("replacement over section")
            << QByteArray("{\"design_config_basic\":{\"medium\":{\"font_family\":\"A\",\"size\":21},"
                          "\"languages\":{\"ru\":{\"medium\":{\"font_family\":\"B\",\"size\":22}},"
                          "\"en\":{\"medium\":{\"font_family\":\"C\",\"size\":23}}}}}")
            << 0xffff1e1eu << 22.0;
        // The size is given three times, as 21 in the section, 22 for ru and 24 in font_styles,
        // and the last one wins. The colour ends in 02 from color_styles, not in 01 from the
        // section.
        QTest::newRow("overrides over everything") << QByteArray(
            "{\"design_config_basic\":{\"general\":\"#ff000001\",\"medium\":{\"font_family\":\"A\","
            "\"size\":21},\"languages\":{\"ru\":{\"medium\":{\"font_family\":\"B\",\"size\":22}}}},"
            "\"color_styles\":{\"general\":\"#ff000002\"},"
            "\"font_styles\":{\"medium\":{\"font_family\":\"D\",\"size\":24}}}")
                                                   << 0xff000002u << 24.0;
    }
    void precedence()
    {
        QFETCH(QByteArray, designJson);
        QFETCH(uint, general);
        QFETCH(double, mediumSize);
        applyGeneralDesign(designJson);
        QCOMPARE(design().basic().colorGeneralFF1E1E().rgba(), general);
        QCOMPARE(design().basic().styleMedium20().fontSize(), mediumSize);
        // The rest of the section still comes from the theme.
        QCOMPARE(design().basic().colorPlain000000().rgba(),
            designJson.contains("dark") ? 0xffffffffu : 0xff000000u);
    }

    // A higher layer's section hides the lower one's completely: sections are not merged inside.
    void higherLayerSectionHidesLowerSection()
    {
        // This is the lower layer, and it sets both colours. The brand below sets plain_1 alone.
        applyGeneralDesign("{\"design_config_basic\":{\"plain_1\":\"#ff000001\",\"general\":\"#ff000002\"}}");
        const DesignConfig brand = DesignConfig::fromJson(
            json::parse(QByteArray("{\"design_config_basic\":{\"plain_1\":\"#ff000003\"}}")));
        // Creates a design for a brand on top of the general one and returns it without making it
        // the active design.
        const DesignConfig created = design().createDesignConfig(brand);
        // The created configuration holds an optional record, which must be completed before its
        // colours can be read.
        const auto basic = DesignConfigBasic::fromOptional(*created.designConfigBasic);
        QCOMPARE(basic.colorPlainFFFFFF().rgba(), 0xff000003u);
        // The general colour of the lower layer, 000002, does not show through. The gap in the
        // brand's section is filled from the light theme instead.
        QCOMPARE(basic.colorGeneralFF1E1E().rgba(), 0xffff1e1eu);
    }

    void mergeTakesTheFirstLayerWithAKey()
    {
        // Key a is taken from the first map and b from the second. As b is taken whole, the y of
        // the third map is lost, while c is found only there. A deep merge would have given b both
        // x and y.
        const Json merged = ServiceOrvaneDesign::_mergeMaps(
            {json::parse(QByteArray(R"({"a":1})")), json::parse(QByteArray(R"({"a":2,"b":{"x":1}})")),
                json::parse(QByteArray(R"({"b":{"y":2},"c":3})"))});
        QCOMPARE(json::dump(merged), QStringLiteral(R"({"a":1,"b":{"x":1},"c":3})"));
    }

    void replacementIsLoggedWithOldAndNewValue()
    {
        applyGeneralDesign(
            "{\"design_config_basic\":{\"languages\":{\"ru\":{\"medium\":{\"font_family\":\"B\","
            "\"size\":22}}}}}");
        QVERIFY(_log->contains(QStringLiteral("[ServiceOrvaneDesign.createDesignConfig] languageCode[ru]")));
        // The old value is null because no section set medium before the replacement. The new one
        // is logged as a complete style, with null for the fields that the document left out and
        // the size written as 22.0.
        QVERIFY(
            _log->contains(QStringLiteral("Замена key[medium]     [null] -> [{\"size\":22.0,\"height\":null,"
                                          "\"font_family\":\"B\",\"letter_spacing\":null}]")));
        QCOMPARE(design().basic().styleMedium20().fontFamily(), QStringLiteral("B"));
    }

    void fontOverrideAppliesToTheActivePresetOnly()
    {
        // Both presets below get the same override, so any difference in the results comes from
        // the preset alone.
        const QByteArray title = "\"font_styles\":{\"title\":{\"font_family\":\"T\",\"size\":71}}";
        applyGeneralDesign("{\"preset\":\"classic\"," + title + "}");
        QCOMPARE(design().classic().styleTitle70().fontFamily(), QStringLiteral("T"));
        // The inactive basic record must equal one built from the light theme with nothing on top.
        QVERIFY(design().basic() == DesignConfigBasic::fromOptional(DesignConfigBasicOptional::light()));

        applyGeneralDesign("{\"preset\":\"basic\"," + title + "}");
        // With basic active, classic is rebuilt without the override and returns to its own
        // family. What the earlier document did to it must not linger.
        QCOMPARE(design().classic().styleTitle70().fontFamily(), QStringLiteral("Helsa Display"));
    }

    void forcedThemeRebuildsAndNotifiesOnce()
    {
        applyGeneralDesign("{\"preset\":\"modern\"}");
        int updates = 0;
        // The handler holds a reference to the counter, which is declared first and so outlives
        // the subscription.
        EventBusSubscription counting = service<ToolsEventBus>().subscribe<EventDesignUpdate>(
            [&updates](const EventDesignUpdate&) { ++updates; });

        design().setDesignConfigColor(QStringLiteral("dark"));
        // One setter call gives exactly one event. A second event would make the views redraw
        // twice for a single change.
        QCOMPARE(updates, 1);
        QVERIFY(isDark());
        QCOMPARE(design().modern().colorBasicF0F0F0().rgba(), 0xff202020u);

        // Passing nullopt removes the forced theme and goes back to the document's choice, here
        // the light default of modern. That is a rebuild too and is counted as one.
        design().setDesignConfigColor(std::nullopt);
        QCOMPARE(updates, 2);
        QCOMPARE(design().modern().colorBasicF0F0F0().rgba(), 0xfff0f0f0u);

        design().setDesignConfigType(QStringLiteral("classic"));
        QCOMPARE(design().activePreset(), DesignPreset::classic);
        // The document still says modern, and lifting the forced preset brings it back without
        // applying the document again.
        design().setDesignConfigType(std::nullopt);
        QCOMPARE(design().activePreset(), DesignPreset::modern);
    }

    void standardConfigSwitchIgnoresTheBuildConfiguration()
    {
        bool useDefault = true;
        // The callback is asked at each rebuild and its answer is not stored. That lets the test
        // change the source later through the captured variable.
        design().setUseDefaultConfigSource([&useDefault] { return useDefault; });
        applyGeneralDesign("{\"preset\":\"modern\",\"color_styles\":{\"general\":\"#ff000001\"}}");
        // With the standard source both the modern preset and the colour override of the document
        // are ignored.
        QCOMPARE(design().activePreset(), DesignPreset::basic);
        QCOMPARE(design().basic().colorGeneralFF1E1E().rgba(), 0xffff1e1eu);

        // Forced settings still apply on top of the standard source, so the preset and theme can
        // be tried out without the document.
        design().setDesignConfigType(QStringLiteral("classic"));
        design().setDesignConfigColor(QStringLiteral("light"));
        QCOMPARE(design().activePreset(), DesignPreset::classic);
        QCOMPARE(design().classic().colorGeneralD1B155().rgba(), 0xff977c2cu);

        useDefault = false;
        // Changing the variable alone has no effect on a design already built. A rebuild has to be
        // asked for.
        design().onBuildConfigUpdate();
        // The document names modern, but classic is still forced and therefore active, so the
        // override lands on the classic record.
        QCOMPARE(design().classic().colorGeneralD1B155().rgba(), 0xff000001u); // overrides apply again
    }

    void textSwitchScalesTheSize()
    {
        // On this screen sizes are doubled, and the size checks below depend on it.
        service<ServiceDisplayScale>().init(QSizeF(2048, 1536), 1.0);
        applyGeneralDesign("{\"preset\":\"classic\"}");
        const TextStyle picked = textSwitch([](const DesignConfigBasic& b) { return b.styleMedium20(); },
            [](const DesignConfigClassic& c) { return c.styleSmall14(); },
            [](const DesignConfigModern& m) { return m.styleMedium20(); });
        // The classic branch picks the style of size 14, and 14 × 2 = 28.
        QCOMPARE(picked.fontSize(), 28.0);
        QVERIFY(qFuzzyCompare(*picked.letterSpacing(), 0.42)); // spacing stays in pixels
        // This style has no size. It ends at 28 as well, the same as a style of size 14, so text
        // without a size is scaled too and does not stay unsized.
        const auto unsized = TextStyle::fromJson(json::parse(QByteArray(R"({"font_family":"X"})")));
        QCOMPARE(textSwitch([&](auto&) { return unsized; }, [&](auto&) { return unsized; },
                     [&](auto&) { return unsized; })
                     .fontSize(),
            28.0);
    }

    void upperCaseFollowsCaps()
    {
        // No configuration has been applied yet, so capitals are the default. Only an explicit off
        // keeps the text as written.
        QCOMPARE(toUpperCaseIfDefault(QStringLiteral("Заказ")), QStringLiteral("ЗАКАЗ"));
        applyGeneralDesign("{\"caps\":\"off\"}");
        QCOMPARE(toUpperCaseIfDefault(QStringLiteral("Заказ")), QStringLiteral("Заказ"));
    }

    // What a QML view reads: getters of the complete records, the per-preset choice, and a rebuild signal.
    void qmlReadsTheDesign()
    {
        applyGeneralDesign("{\"preset\":\"classic\",\"button_border_radius\":6}");
        QmlDesign qml;
        const auto evaluate = [&](const QString& expression) { return qml.evaluate(expression); };
        QCOMPARE(evaluate("Design.preset").toString(), QStringLiteral("classic"));
        QCOMPARE(evaluate("Design.basic.colorGeneralFF1E1E").value<QColor>().rgba(), 0xffff1e1eu);
        // The arguments stand in the order basic, classic, modern, so the second one is returned.
        QCOMPARE(evaluate("Design.configSwitch(1, 2, 3)").toInt(), 2);
        // This test sets no display scale, so the classic title keeps its size of 70.
        QCOMPARE(evaluate("Design.textSwitch(Design.basic.styleMedium20, Design.classic.styleTitle70, "
                          "Design.modern.styleBig100).pixelSize")
                     .toDouble(),
            70.0);
        QCOMPARE(evaluate("Design.buttonBorderRadius").toDouble(), 6.0);
        // A value that the document does not set reads as undefined in QML, unlike the null from
        // onlyBasic and onlyModern.
        QVERIFY(evaluate("Design.preloaderTone === undefined").toBool());

        // A Text takes the style's font: the design family is drawn by the face that stands in for it.
        QQmlComponent text(&qml.engine);
        text.setData("import QtQuick\nText { font: Design.classic.styleTitle70.font }", QUrl());
        // The caller owns the created object. Being declared after the engine and the component,
        // it is destroyed before them.
        std::unique_ptr<QObject> item(text.create());
        // Creation returns null if the QML does not compile, and the component's error text then
        // says why.
        QVERIFY2(item, qPrintable(text.errorString()));
        const QFont font = item->property("font").value<QFont>();
        QCOMPARE(font.pixelSize(), 70);
        QCOMPARE(font.families().value(0), QStringLiteral("Helsa Display"));
        // The stretch has to survive the way through QML, since the narrow look of the family is
        // produced by it.
        QCOMPARE(font.stretch(), 60);

        // The spy is attached after the first configuration, so it counts only the change made
        // below.
        QSignalSpy changed(&qml.facade, &Design::designChanged);
        design().setDesignConfigType(QStringLiteral("modern"));
        QCOMPARE(changed.size(), 1);
        // Reading again after the signal gives the new preset, so bindings that react to the
        // signal do not pick up old values.
        QCOMPARE(evaluate("Design.configSwitch(1, 2, 3)").toInt(), 3);
    }

private:
    std::shared_ptr<brandingtest::CapturedLog> _log;
};

// The GUI variant of the main function is used here because the test creates a Quick text item and
// works with fonts.
GS_GUI_TEST_MAIN(TestDesignService)
#include "tst_design_service.moc"
