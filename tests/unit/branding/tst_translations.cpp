/*
 * Tests the application's texts: the built-in Russian ones, their overrides from the build
 * configuration, Russian plural forms, the tab-separated translation table and the maps that
 * Translate offers to QML. The functions in translations look at the current build configuration
 * on each call, so a test sets a document and sees the new text at once. Translate keeps its own
 * maps, which are filled by init and refreshed by a design update event. Services are registered
 * before each test and reset after it, so an override does not reach the next test.
 */
#include "AppTranslates.h"
#include "AsyncTest.h"
#include "BrandingTestSupport.h"
#include "Events.h"
#include "ServiceOrvaneBuildConfig.h"
#include "TestMain.h"
#include "Translate.h"
#include "TranslatorService.h"

#include <QMetaEnum>
#include <QSignalSpy>

namespace {
// Replaces the whole build configuration, so whatever an earlier document set is gone unless the
// new one repeats it. No event is posted; a test that depends on one has to post it.
void applyDocument(const QByteArray& document)
{
    service<ServiceOrvaneBuildConfig>().setBuildConfig(BuildConfig::fromJson(json::parse(document)));
}

// Sorted so that the comparison does not depend on the order in which the container returns its
// keys.
QStringList languagesOf(const TranslateRow& row)
{
    QStringList languages = row.texts.keys();
    languages.sort();
    return languages;
}
} // namespace

class TestTranslations : public QObject {
    Q_OBJECT

private slots:
    void init() { brandingtest::registerBranding(); }
    void cleanup() { ServiceRegistry::instance().reset(); }

    void builtInTexts_data()
    {
        QTest::addColumn<AppTranslates>("key");
        QTest::addColumn<QString>("text");
        QTest::newRow("plain") << AppTranslates::orderTitle << "Заказ";
        QTest::newRow("no-break space")
            << AppTranslates::connectConfirmMessage << "Вы хотите подключить терминал в\u00A0ресторане %s?";
        QTest::newRow("line separator")
            << AppTranslates::connectSuccessMessage << "Терминал №%s\u2028в ресторане %s";
        QTest::newRow("line feed and no-break space")
            << AppTranslates::connectSuccessTitle << "Вы подключены\nк\u00A0терминалу";
        QTest::newRow("dash") << AppTranslates::dialogConnectMessage
                              << "Введите код, либо воспользуйтесь\nсканером QR\u2013кода";
        QTest::newRow("implementer's choice") << AppTranslates::alertAccept << "Понятно";
    }
    void builtInTexts()
    {
        QFETCH(AppTranslates, key);
        QFETCH(QString, text);
        QCOMPARE(translations::toString(key), text);
    }

    void everyKeyHasANameAndAText()
    {
        const QMetaEnum keys = QMetaEnum::fromType<AppTranslates>();
        // The loop goes through the enum's own list, so a newly added key fails here until it has
        // both a name and a default text. keys.value(i) is needed because i is a position, not the
        // enum value.
        for (int i = 0; i < keys.keyCount(); ++i) {
            const auto key = static_cast<AppTranslates>(keys.value(i));
            QVERIFY(translations::keyFromName(translations::keyName(key)) == key);
            QVERIFY2(!translations::defaultText(key).isEmpty(), keys.key(i));
        }
        // The round trip above would also pass with names that are wrong but consistent. This pins
        // one name to its spelling, which configuration documents and the table rely on.
        QCOMPARE(
            translations::keyName(AppTranslates::dialogConnectTitle), QStringLiteral("dialogConnectTitle"));
    }

    // Each row is the value of "texts_model". An override counts only if it is a non-empty string,
    // either directly or under "ru"; in the other cases the built-in "Заказ" stays, and an unknown
    // key is ignored without an error.
    void buildConfigurationOverrides_data()
    {
        QTest::addColumn<QByteArray>("texts");
        QTest::addColumn<QString>("shown");
        QTest::newRow("text") << QByteArray(R"({"orderTitle":"Ваш заказ"})") << "Ваш заказ";
        QTest::newRow("object with ru") << QByteArray(R"({"orderTitle":{"ru":"Чек","en":"Bill"}})") << "Чек";
        QTest::newRow("empty text keeps the default") << QByteArray(R"({"orderTitle":""})") << "Заказ";
        QTest::newRow("object without ru") << QByteArray(R"({"orderTitle":{"en":"Bill"}})") << "Заказ";
        QTest::newRow("ru not a text") << QByteArray(R"({"orderTitle":{"ru":5}})") << "Заказ";
        QTest::newRow("another key") << QByteArray(R"({"orderTitl":"x"})") << "Заказ";
    }
    void buildConfigurationOverrides()
    {
        QFETCH(QByteArray, texts);
        QFETCH(QString, shown);
        applyDocument("{\"texts_model\":" + texts + "}");
        QCOMPARE(translations::toString(AppTranslates::orderTitle), shown);
    }

    // With no document applied the design asks for capitals; "caps":"no" turns that off and the
    // text comes back as written.
    void upperCaseFollowsTheDesign()
    {
        QCOMPARE(translations::toUpperCaseIfDefault(AppTranslates::orderTitle), QStringLiteral("ЗАКАЗ"));
        applyDocument(R"({"general_config":{"config":{"caps":"no"}}})");
        QCOMPARE(translations::toUpperCaseIfDefault(AppTranslates::orderTitle), QStringLiteral("Заказ"));
    }

    // For whole numbers the last two digits decide first: 11 and 12 take "Баллов", as does 111.
    // Otherwise the last digit decides: 1 gives "Балл" (21, 101), 2 to 4 give "Балла" (22, 1004),
    // the rest "Баллов" (0, 5, 25). The sign plays no part, so -21 goes with 21.
    void pluralOfPoints_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("word");
        QTest::newRow("0") << "0"
                           << "Баллов";
        QTest::newRow("1") << "1"
                           << "Балл";
        QTest::newRow("2") << "2"
                           << "Балла";
        QTest::newRow("3") << "3"
                           << "Балла";
        QTest::newRow("5") << "5"
                           << "Баллов";
        QTest::newRow("11") << "11"
                            << "Баллов";
        QTest::newRow("12") << "12"
                            << "Баллов";
        QTest::newRow("21") << "21"
                            << "Балл";
        QTest::newRow("22") << "22"
                            << "Балла";
        QTest::newRow("25") << "25"
                            << "Баллов";
        QTest::newRow("101") << "101"
                             << "Балл";
        QTest::newRow("111") << "111"
                             << "Баллов";
        QTest::newRow("1004") << "1004"
                              << "Балла";
        QTest::newRow("-21") << "-21"
                             << "Балл";
        // Points may be fractional: "1,5 балла", "0,5 балла", "21,5 балла".
        QTest::newRow("1.5") << "1.5"
                             << "Балла";
        QTest::newRow("0.5") << "0.5"
                             << "Балла";
        QTest::newRow("21.5") << "21.5"
                              << "Балла";
        // By its whole part 5 this would be "Баллов"; the fraction has to be looked at before the
        // digits.
        QTest::newRow("5.25") << "5.25"
                              << "Балла";
        // The value counts and not the way it is written: zeros after the point do not make a
        // fraction.
        QTest::newRow("1.0 is one") << "1.0"
                                    << "Балл";
        QTest::newRow("5.00 is five") << "5.00"
                                      << "Баллов";
        // This number has 24 digits, far more than a 64-bit integer can hold, so its ending must
        // be taken from the decimal itself. It ends in 01, which gives "Балл".
        QTest::newRow("beyond a 64-bit integer") << "100000000000000000000001"
                                                 << "Балл";
    }
    void pluralOfPoints()
    {
        QFETCH(QString, amount);
        QFETCH(QString, word);
        QCOMPARE(translations::pluralBonus(Decimal::parse(amount)), word);
    }

    void pluralFormsComeFromTheTextsAndFractionsTakeOther()
    {
        // Each form is passed its own name, so the returned text tells directly which branch was
        // taken.
        const auto form = [](const char* number) {
            return translations::plural(Decimal::parse(number), "zero", "one", "two", "few", "many", "other");
        };
        QCOMPARE(form("1.5"), QStringLiteral("other"));
        QCOMPARE(form("0"), QStringLiteral("zero"));
        QCOMPARE(form("2"), QStringLiteral("two"));
        QCOMPARE(form("4"), QStringLiteral("few"));
        // Overrides only the "one" form. 31 ends in 1 but not in 11, so it picks that form and
        // shows the new word.
        applyDocument(R"({"texts_model":{"pluralBonusOne":"очко"}})");
        QCOMPARE(translations::pluralBonus(31), QStringLiteral("очко"));
    }

    void translationTable_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QStringList>("russian"); // "-" where a row has no language at all
        QTest::addColumn<QString>("error");
        // Language names in the header are trimmed and lower-cased: "RU " becomes "ru" and "En"
        // becomes "en".
        QTest::newRow("header and rows")
            << QByteArray("Ключ\tRU \tEn\norderTitle\tЗаказ\tOrder\nalertError\tОшибка\tError\n")
            << QStringList{"orderTitle", "alertError"} << QStringList{"Заказ", "Ошибка"} << "";
        // Without a header line no column has a language, so the first line is already a row and
        // its text cell is not kept.
        QTest::newRow("no header: keys without texts")
            << QByteArray("orderTitle\tЗаказ\n") << QStringList{"orderTitle"} << QStringList{"-"} << "";
        // A row that is too short is still returned, without an error, and its Russian text reads
        // as empty.
        QTest::newRow("fewer cells than languages")
            << QByteArray("Ключ\tru\ten\norderTitle\n") << QStringList{"orderTitle"} << QStringList{""} << "";
        // The file holds a backslash and an n, two characters, because a real line feed would end
        // the row. The last line has no line end here and must still be read.
        QTest::newRow("backslash n is a line feed")
            << QByteArray("Ключ\tru\nrecommendationsTitle\tРекомендуем\\nпопробовать")
            << QStringList{"recommendationsTitle"} << QStringList{"Рекомендуем\nпопробовать"} << "";
        QTest::newRow("carriage returns") << QByteArray("Ключ\tru\r\norderTitle\tЗаказ\r\n")
                                          << QStringList{"orderTitle"} << QStringList{"Заказ"} << "";
        // Blanks inside a key are removed, so "order Title" becomes orderTitle. A key of blanks
        // only ends up empty and its row is dropped silently, as is the empty line.
        QTest::newRow("blanks in keys and empty keys")
            << QByteArray("Ключ\tru\norder Title\tЗаказ\n \tпусто\n\n") << QStringList{"orderTitle"}
            << QStringList{"Заказ"} << "";
        // The bytes ff and fe do not occur in UTF-8. Only that line is lost: it is quoted in the
        // error with U+FFFD for each bad byte, and the row after it is still read.
        QTest::newRow("a line that is no UTF-8")
            << QByteArray("Ключ\tru\nbad\t\xff\xfe\norderTitle\tЗаказ\n") << QStringList{"orderTitle"}
            << QStringList{"Заказ"} << "Неверный формат [bad\t\uFFFD\uFFFD]\n";
    }
    void translationTable()
    {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, keys);
        QFETCH(QStringList, russian);
        QFETCH(QString, error);
        const ReadTranslateFileResult result = TranslatorService::parse(file);
        QCOMPARE(result.error, error);
        // Has to come before the loop: QCOMPARE leaves the function on a mismatch, so the rows are
        // not indexed past their end.
        QCOMPARE(result.rows.size(), keys.size());
        for (qsizetype i = 0; i < keys.size(); ++i) {
            QCOMPARE(result.rows[i].key, keys[i]);
            if (russian[i] == u"-")
                QVERIFY(result.rows[i].texts.isEmpty());
            else
                QCOMPARE(result.rows[i].texts.value(QStringLiteral("ru")), russian[i]);
        }
        // Only the first data row has this mixed-case header; the check shows that both columns
        // were stored under the normalised names.
        if (file.startsWith("Ключ\tRU"))
            QCOMPARE(languagesOf(result.rows.first()), (QStringList{"en", "ru"}));
    }

    // The shipped table has a row for every key, its Russian text the built-in one.
    void shippedTableMatchesTheBuiltInTexts()
    {
        const ReadTranslateFileResult result
            = testsupport::awaitTask(service<TranslatorService>().readTranslate());
        QCOMPARE(result.error, QString());
        QCOMPARE(result.rows.size(), QMetaEnum::fromType<AppTranslates>().keyCount());
        for (const TranslateRow& row : result.rows) {
            const auto key = translations::keyFromName(row.key);
            // keyFromName gives an empty result for a name that is no key, so this check must
            // precede the dereference in the next line.
            QVERIFY2(key, qPrintable(row.key));
            QCOMPARE(row.texts.value(QStringLiteral("ru")), translations::defaultText(*key));
        }
    }

    void initNeedsTheTableFile()
    {
        brandingtest::AssetFolder empty;
        // Registering again before Translate is first requested makes it work with the empty
        // folder. The exception then comes out of init through awaitTask.
        brandingtest::registerBranding(empty.bundle());
        QVERIFY_THROWS_EXCEPTION(AssetBundle::NotFound, testsupport::awaitTask(service<Translate>().init()));
    }

    void qmlTextsFollowDesignUpdates()
    {
        Translate& translate = service<Translate>();
        testsupport::awaitTask(translate.init());
        QCOMPARE(translate.texts().value(QStringLiteral("orderTitle")).toString(), QStringLiteral("Заказ"));
        QCOMPARE(
            translate.upperTexts().value(QStringLiteral("orderTitle")).toString(), QStringLiteral("ЗАКАЗ"));
        QCOMPARE(translate.texts().size(), QMetaEnum::fromType<AppTranslates>().keyCount());
        // Gives nothing for orderTitle although texts() has its built-in text, as no override is
        // configured at this point.
        QCOMPARE(translate.getTranslate(QStringLiteral("orderTitle")), std::nullopt);

        // Created after init, so a signal sent during init is not counted.
        QSignalSpy changed(&translate, &Translate::textsChanged);
        applyDocument(R"({"texts_model":{"orderTitle":"Чек"}})");
        // The maps change only on this event, and the checks follow without running an event loop,
        // so the handler has to run inside post(). Together, the new configuration and the event
        // must cause exactly one signal.
        service<ToolsEventBus>().post(EventDesignUpdate{});
        QCOMPARE(changed.size(), 1);
        QCOMPARE(translate.texts().value(QStringLiteral("orderTitle")).toString(), QStringLiteral("Чек"));
        QCOMPARE(translate.pluralBonus("22"), QStringLiteral("Балла"));
        QCOMPARE(translate.pluralBonus("1.5"), QStringLiteral("Балла"));
    }
};

GS_TEST_MAIN(TestTranslations)
#include "tst_translations.moc"
