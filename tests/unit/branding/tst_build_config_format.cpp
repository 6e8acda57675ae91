/*
 * Pins down the JSON format of the build config: what parses, what counts as missing, what fails,
 * and what is written back. The tests parse small documents into BuildConfig, DesignConfig,
 * TextStyle and the preset sections, then compare typed values or the result of toJson(). Three
 * outcomes are kept apart: a missing or null key falls back to a default, some odd values are
 * treated as missing, and a wrong type throws JsonParseError. Preset sections come in two forms,
 * an optional one with gaps and a complete one in which the defaults fill them. The tests share no
 * state and can run in any order.
 */
#include "BuildConfig.h"
#include "DesignPresets.h"
#include "TestMain.h"
#include "ValueCodecs.h"

#include <QFile>

// JSON texts holding "#" are written as plain string literals: moc misreads "#" inside raw strings.
namespace {
// A file that cannot be opened throws a plain runtime_error, so a missing fixture is not mistaken
// for the JsonParseError that other tests expect.
Json load(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("fixture missing");
    return json::parse(file.readAll());
}

// Key order is not part of the format: compare as plain JSON values.
bool sameJson(const Json& a, const Json& b)
{
    // Dumping and parsing again turns both sides into nlohmann::json, which sorts object keys:
    // {"a":1,"b":2} equals {"b":2,"a":1}. The order inside lists still counts.
    return nlohmann::json::parse(a.dump()) == nlohmann::json::parse(b.dump());
}

// Wraps one text style as the "small" style of the basic preset. The prefix opens four objects and
// the suffix closes four, so styleJson has to be a complete JSON value such as {"size":12}.
Json withStyle(const char* styleJson)
{
    return json::parse(
        QByteArray(R"({"general_config":{"config":{"design_config_basic":{"small":)") + styleJson + "}}}}");
}
} // namespace

class TestBuildConfigFormat : public QObject {
    Q_OBJECT

private slots:
    // Every key of the format, the ones only carried included, comes back as it was.
    void documentWithEveryKeyRoundTrips()
    {
        const Json document = load(QFINDTESTDATA("full_build_config.json"));
        const BuildConfig config = BuildConfig::fromJson(document);
        const Json written = config.toJson();
        QVERIFY2(sameJson(written, document), qPrintable(json::dump(written)));
        // A second pass over the written document must change nothing, so saving repeatedly does
        // not drift.
        QVERIFY(sameJson(BuildConfig::fromJson(written).toJson(), written));

        // Typed values are checked too, because a round trip alone would also succeed if the keys
        // were carried along without being understood.
        const DesignConfig& design = config.generalConfig.designConfig;
        QCOMPARE(design.preset, QStringLiteral("classic"));
        QCOMPARE(design.buttonBorderRadius, 6.5);
        QCOMPARE(design.preloaderTone->rgba(), 0xccffffffu);
        QCOMPARE(design.getColorTheme(), ColorTheme::dark);
        QCOMPARE(design.getProductImageShape(), ProductImageShape::rectangle);
        QVERIFY(!design.isDefaultUpperCase()); // "caps": "No"
        QCOMPARE(config.localizations.first().brands.first().config.maps->apiKey,
            QStringLiteral("maps-api-key-123"));
        QCOMPARE(config.getTranslate("orderTitle"), QStringLiteral("Ваш заказ"));
        QCOMPARE(config.getTranslate("alertError"), QStringLiteral("Сбой"));
        // A key without a text gives no value, neither an empty string nor the key itself, so the
        // caller has to handle its absence.
        QCOMPARE(config.getTranslate("unknownKey"), std::nullopt);
    }

    void emptyDocumentGivesDefaults()
    {
        // Every section may be absent. Texts become empty and optional parts stay unset, and the
        // design writes back no keys, so defaults do not leak into a saved document.
        const BuildConfig config = BuildConfig::fromJson(Json::object());
        QCOMPARE(config.generalConfig.title, QString());
        QCOMPARE(config.generalConfig.deepLinkSchema, QString());
        QVERIFY(config.generalConfig.designConfig.toJson().empty());
        QVERIFY(!config.generalConfig.firebaseConfig);
        QVERIFY(config.localizations.isEmpty());
        QVERIFY(config.textsModel.empty());
        QVERIFY(DesignConfig::fromJson(Json::object()).toJson().empty());
        // Nulls count as missing and are not written back.
        QVERIFY(DesignConfig::fromJson(json::parse(QByteArray(R"({"preset":null,"rounded_card":null})")))
                    .toJson()
                    .empty());
    }

    // Each row puts one wrong type at a different depth. One bad value anywhere fails the whole
    // document; it is not skipped or replaced by a default.
    void wrongTypesFailTheParse_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::newRow("general settings not an object") << QByteArray(R"({"general_config":[]})");
        QTest::newRow("text holding a number") << QByteArray(R"({"general_config":{"title":5}})");
        QTest::newRow("design not an object") << QByteArray(R"({"general_config":{"config":"basic"}})");
        QTest::newRow("preset not a text") << QByteArray(R"({"general_config":{"config":{"preset":3}}})");
        QTest::newRow("colour overrides not an object")
            << QByteArray(R"({"general_config":{"config":{"color_styles":"red"}}})");
        QTest::newRow("colour not hexadecimal") << QByteArray(
            "{\"general_config\":{\"config\":{\"design_config_basic\":{\"plain_1\":\"#GG0000\"}}}}");
        QTest::newRow("colour not a text")
            << QByteArray(R"({"general_config":{"config":{"banner_label_text_color":255}}})");
        QTest::newRow("replacements not objects") << QByteArray(
            R"({"general_config":{"config":{"design_config_modern":{"languages":{"ru":[]}}}}})");
        // A size alone is not a style: font_family is required, and a style without it fails even
        // though the style itself may be left out.
        QTest::newRow("text style without family")
            << QByteArray(R"({"general_config":{"config":{"design_config_basic":{"small":{"size":12}}}}})");
        QTest::newRow("localizations not a list") << QByteArray(R"({"localizations":{}})");
        QTest::newRow("texts not an object") << QByteArray(R"({"texts_model":[]})");
        // The text "1" is not converted here, unlike the values read by asDoubleNullable(), which
        // accepts numbers written as text.
        QTest::newRow("tab bar order a text")
            << QByteArray(R"({"general_config":{"config":{"tapbar_settings":[{"order":"1"}]}}})");
    }
    void wrongTypesFailTheParse()
    {
        QFETCH(QByteArray, document);
        // All rows are valid JSON, so the exception comes from reading the types and not from the
        // JSON syntax.
        QVERIFY_THROWS_EXCEPTION(JsonParseError, BuildConfig::fromJson(json::parse(document)));
    }

    // Six digits get ff as alpha. Any other length shown here is read as a plain hexadecimal ARGB
    // number, so "#abc" becomes 0x00000abc with alpha 0 and is not widened to aabbcc as in CSS.
    void colourEncoding_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<uint>("argb");
        QTest::newRow("# and six digits are opaque") << "#FF0000" << 0xffff0000u;
        QTest::newRow("six digits without #") << "00ff7f" << 0xff00ff7fu;
        QTest::newRow("eight digits are alpha first") << "80FF0000" << 0x80ff0000u;
        QTest::newRow("# and eight digits") << "#0a0b0c0d" << 0x0a0b0c0du;
        QTest::newRow("# and three digits is a transparent number") << "#abc" << 0x00000abcu;
    }
    void colourEncoding()
    {
        QFETCH(QString, text);
        QFETCH(uint, argb);
        const QColor color = asColor(text);
        QCOMPARE(color.rgba(), argb);
        // Writing always uses "#" and eight lower-case digits with alpha first, padded with zeros.
        // "#FF0000" thus comes back as "#ffff0000": the same colour, but not the same spelling.
        QCOMPARE(colorToText(color), QStringLiteral("#%1").arg(argb, 8, 16, QLatin1Char('0')));
    }

    void colourThatIsNoNumberFails_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "";
        QTest::newRow("letters") << "#GGHHII";
        // A blank is an error in a colour, while numberEncoding accepts one inside a number such
        // as "1 234.5".
        QTest::newRow("blank inside") << "ff 0000";
        // With its sign this text is six characters long, so a check of the length alone would
        // take it for a six-digit colour.
        QTest::newRow("sign") << "-fffff";
    }
    void colourThatIsNoNumberFails()
    {
        QFETCH(QString, text);
        QVERIFY_THROWS_EXCEPTION(JsonParseError, asColor(text));
    }

    void numberEncoding_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<double>("expected"); // NaN: missing
        QTest::newRow("integer") << QByteArray("4") << 4.0;
        QTest::newRow("real") << QByteArray("6.5") << 6.5;
        QTest::newRow("text with spaces") << QByteArray(R"("1 234.5")") << 1234.5;
        // Text that is no number and a boolean both count as missing and do not throw, so a bad
        // number falls back to the default.
        QTest::newRow("text that is no number") << QByteArray(R"("four")") << qQNaN();
        QTest::newRow("boolean") << QByteArray("true") << qQNaN();
    }
    void numberEncoding()
    {
        QFETCH(QByteArray, value);
        QFETCH(double, expected);
        const auto number = asDoubleNullable(json::parse(value));
        // NaN never equals itself, so the marker for "missing" has to be tested with qIsNaN() and
        // not by comparison.
        if (qIsNaN(expected))
            QCOMPARE(number, std::nullopt);
        else
            QCOMPARE(number, expected);
        // The same rule is checked through a real field: rounded_card set to true parses without
        // an error and leaves roundedCard unset.
        const DesignConfig design = DesignConfig::fromJson(json::parse("{\"rounded_card\":" + value + "}"));
        QCOMPARE(design.roundedCard.has_value(), !qIsNaN(expected));
    }

    // With a slash in the text, the family is the last path segment up to its first dot, so
    // "Brand.Regular.otf" gives "Brand" and not "Brand.Regular". Without a slash the text is taken
    // whole, dots included.
    void textStyleFamily_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("expected");
        QTest::newRow("bare name") << "Helsa Display"
                                   << "Helsa Display";
        QTest::newRow("path of a font file") << "fonts/Brand-Bold.ttf"
                                             << "Brand-Bold";
        QTest::newRow("address with dots") << "https://cdn.example/f/Brand.Regular.otf"
                                           << "Brand";
        QTest::newRow("dot without a path stays") << "Brand.ttf"
                                                  << "Brand.ttf";
    }
    void textStyleFamily()
    {
        QFETCH(QString, family);
        QFETCH(QString, expected);
        Json json = Json::object();
        json["font_family"] = family.toStdString();
        const TextStyle style = TextStyle::fromJson(json);
        QCOMPARE(style.fontFamily(), expected);
        QCOMPARE(style.fontFamilyFallback(), QStringList{QStringLiteral("Pragmatica")});
    }

    void textStyleSpacingAndWriteBack()
    {
        const TextStyle spaced = TextStyle::fromJson(json::parse(
            QByteArray(R"({"font_family":"Pragmatica","size":12,"letter_spacing":4,"weight":450})")));
        // The format holds letter spacing as a percentage of the font size, while the style holds
        // pixels: 12 x 4 / 100 = 0.48.
        QVERIFY(qFuzzyCompare(*spaced.letterSpacing(), 0.48));
        const Json written = spaced.toJson();
        QCOMPARE(written.size(), std::size_t(5)); // size, height, font_family, letter_spacing, weight
        // Writing turns the pixels back into a percentage, 0.48 / 12 x 100 = 4, so the document
        // keeps its own unit.
        QCOMPARE(written["letter_spacing"].get<double>(), 4.0);
        QVERIFY(written["height"].is_null());
        QVERIFY(!written.contains("width"));

        const TextStyle unsized = TextStyle::fromJson(
            json::parse(QByteArray(R"({"font_family":"Pragmatica","letter_spacing":4})")));
        // Without a size the percentage has nothing to refer to. The spacing becomes unset, and
        // the 4 from the document is written back as null.
        QCOMPARE(unsized.letterSpacing(), std::nullopt);
        QVERIFY(unsized.toJson()["letter_spacing"].is_null());
        QVERIFY(unsized.toJson()["size"].is_null());

        // Scaling keeps the spacing in pixels.
        QVERIFY(qFuzzyCompare(*spaced.withFontSize(24).letterSpacing(), 0.48));

        QVERIFY_THROWS_EXCEPTION(JsonParseError, BuildConfig::fromJson(withStyle(R"({"size":12})")));
        QVERIFY_THROWS_EXCEPTION(JsonParseError, BuildConfig::fromJson(withStyle(R"({"font_family":7})")));
    }

    // Upper case is the default, so only a recognised "no" value turns it off. The values are JSON
    // fragments: the quotes in "No" belong to the text, while 0 and false are bare.
    void capsFlag_data()
    {
        QTest::addColumn<QByteArray>("caps");
        QTest::addColumn<bool>("upperCase");
        QTest::newRow("missing means yes") << QByteArray() << true;
        QTest::newRow("No") << QByteArray(R"("No")") << false;
        QTest::newRow("OFF") << QByteArray(R"("OFF")") << false;
        QTest::newRow("maybe counts as missing") << QByteArray(R"("maybe")") << true;
        QTest::newRow("blank before yes counts as missing") << QByteArray(R"(" yes")") << true;
        QTest::newRow("zero") << QByteArray("0") << false;
        QTest::newRow("false") << QByteArray("false") << false;
    }
    void capsFlag()
    {
        QFETCH(QByteArray, caps);
        QFETCH(bool, upperCase);
        // Empty bytes stand for a document without the key, since an empty fragment after "caps":
        // would not be valid JSON.
        const QByteArray document = caps.isEmpty() ? QByteArray("{}") : "{\"caps\":" + caps + "}";
        const DesignConfig design = DesignConfig::fromJson(json::parse(document));
        QCOMPARE(design.isDefaultUpperCase(), upperCase);
        QVERIFY(sameJson(design.toJson(), json::parse(document))); // kept as written
    }

    void colourThemeOtherThanLightOrDarkIsMissing()
    {
        const DesignConfig design
            = DesignConfig::fromJson(json::parse(QByteArray(R"({"color_theme":"blue"})")));
        QCOMPARE(design.getColorTheme(), std::nullopt);
        // An unknown theme is dropped on writing, in contrast to caps, where an unknown value such
        // as "maybe" is kept and written back.
        QVERIFY(design.toJson().empty());
        QCOMPARE(DesignConfig::fromJson(Json::object()).getProductImageShape(), ProductImageShape::square);
    }

    void localizationAddressEndsWithSlash_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("expected");
        QTest::newRow("appended") << "https://msk.example"
                                  << "https://msk.example/";
        QTest::newRow("kept") << "https://msk.example/"
                              << "https://msk.example/";
        // An empty address also gets its slash, so serverUrl is "/" and a check for an empty
        // string would not detect it.
        QTest::newRow("empty") << ""
                               << "/";
    }
    void localizationAddressEndsWithSlash()
    {
        QFETCH(QString, address);
        QFETCH(QString, expected);
        Json json = Json::object();
        json["server_url"] = address.toStdString();
        QCOMPARE(Localization::fromJson(json).serverUrl, expected);
    }

    // A partial section is completed by the defaults; a complete record writes back every key.
    void presetSectionCompletion()
    {
        // Only plain_1 is given here; every other colour and style has to come from the defaults
        // of the preset.
        const auto optional
            = DesignConfigBasicOptional::fromJson(json::parse(QByteArray("{\"plain_1\":\"#ff123456\"}")));
        const DesignConfigBasic complete = DesignConfigBasic::fromOptional(optional);
        // The digits in a getter's name are those of the default colour, not of the current one:
        // colorPlainFFFFFF() returns 123456 once plain_1 is overridden.
        QCOMPARE(complete.colorPlainFFFFFF().rgba(), 0xff123456u);
        QCOMPARE(complete.colorGeneralFF1E1E().rgba(), 0xffff1e1eu);
        QCOMPARE(complete.styleMedium20().fontSize(), 20.0);
        QVERIFY(complete.languages().empty());

        const Json written = complete.toJson();
        // A complete record writes all styles and all colours, plus one more key. A new key in the
        // preset has to be counted in BasicPresetKeys or this sum no longer matches.
        QCOMPARE(written.size(), std::size_t(BasicPresetKeys::styleCount) + BasicPresetKeys::colorCount + 1);
        QVERIFY(DesignConfigBasic::fromOptional(DesignConfigBasicOptional::fromJson(written)) == complete);

        // The classic "basic" style is 50, not 60.
        QCOMPARE(DesignConfigClassic().styleBasic60().fontSize(), 50.0);
        QCOMPARE(DesignConfigClassic().styleName50().fontFamily(), QStringLiteral("Helsa Display"));
        // An unset weight stays unset in the defaults too, so a complete preset can still hold
        // styles with optional parts missing.
        QCOMPARE(DesignConfigClassic().styleName50().weight(), std::nullopt);
        QCOMPARE(DesignConfigModern().styleName42().letterSpacing(), std::nullopt);
    }

    void themeValues()
    {
        QCOMPARE(DesignConfigBasicOptional::light().colors[BasicPresetKeys::plain1]->rgba(), 0xfffefefeu);
        QCOMPARE(DesignConfigBasicOptional::dark().colors[BasicPresetKeys::plain1]->rgba(), 0xff000000u);
        // The preset default is pure white, while the light theme uses fefefe. Light is a set of
        // values of its own and not another name for the defaults.
        QCOMPARE(DesignConfigBasic().colorPlainFFFFFF().rgba(), 0xffffffffu);
        QCOMPARE(
            DesignConfigClassicOptional::light().colors[ClassicPresetKeys::general]->rgba(), 0xff977c2cu);
        QCOMPARE(DesignConfigClassicOptional::dark().colors[ClassicPresetKeys::general]->rgba(), 0xffd1b155u);
        QCOMPARE(DesignConfigModernOptional::dark().colors[ModernPresetKeys::hint]->rgba(), 0xff981f1fu);
        QCOMPARE(DesignConfigModernOptional::light().colors[ModernPresetKeys::process]->rgba(), 0xffd8b845u);
        // Themes are full sections with styles as well as colours; this dark style is the same as
        // the preset default.
        QVERIFY(DesignConfigModernOptional::dark().styles[ModernPresetKeys::big]
            == DesignConfigModern().styleBig100());
    }

    void overridesReplaceOnlyKnownKeys()
    {
        const DesignConfigClassicOptional section = DesignConfigClassicOptional::dark();
        // "general" is a colour of the classic section and "active_order_color" is not, so the
        // first replaces a value and the second has to disappear without an error.
        const auto colors = ColorStyles::fromJson(
            json::parse(QByteArray("{\"general\":\"#ff010101\",\"active_order_color\":\"#ff020202\"}")));
        const auto fonts = FontStyles::fromJson(json::parse(QByteArray(R"({"title":{"font_family":"X"}})")));
        // Each call returns a changed copy, which allows chaining. Fonts go to styles and colours
        // to colors, so neither step undoes the other.
        const DesignConfigClassicOptional changed
            = section.copyWithFontStyle(fonts).copyWithColorStyle(colors);
        QCOMPARE(changed.colors[ClassicPresetKeys::general]->rgba(), 0xff010101u);
        QCOMPARE(changed.styles[ClassicPresetKeys::title]->fontFamily(), QStringLiteral("X"));
        QCOMPARE(changed.colors[ClassicPresetKeys::hint], section.colors[ClassicPresetKeys::hint]);
        QVERIFY(!changed.toJson().contains("active_order_color"));
        // Without overrides the copy equals its source, so callers can pass an unset optional on
        // without checking it first.
        QVERIFY(sameJson(section.copyWithColorStyle(std::nullopt).toJson(), section.toJson()));
    }
};

// The class uses Q_OBJECT inside a .cpp file, so the .moc file has to be included below, after the
// class definition.
GS_TEST_MAIN(TestBuildConfigFormat)
#include "tst_build_config_format.moc"
