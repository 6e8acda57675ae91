/*
 * Checks how an AppContext is read from JSON and written back, and the totals and flags worked out
 * from the records inside it. Nearly every text goes through readBothWays, which parses it with
 * two readers and insists that they agree, so one row in a table tests both. A slot whose name
 * ends in _data fills a table, and the slot with the plain name then runs once per row. Tests of
 * refusals rely on readBothWays throwing JsonParseError, while a disagreement between the readers
 * leaves it as a different exception type. The tests share no state beyond the constant texts at
 * the top.
 */
#include "AppContext.h"
#include "DecimalConverter.h"
#include "DoubleNullableStringConverter.h"
#include "JsonDocument.h"
#include "TestMain.h"

#include <limits>
#include <optional>
#include <stdexcept>

namespace {
// A context as the POS sends it: keys in another order than the records, an unknown key, decimals
// as texts, reals and integers. (Addresses in this file have no scheme: moc takes the "//" inside a
// raw string for a comment and then misses the test class.)
constexpr auto fullContext = R"({
  "unknownKey": {"ignored": true},
  "order": {
    "status": "New",
    "discountAmount": "12.50",
    "client": {"name": "Анна", "surname": "Петрова", "phoneNumber": "+79990001122", "cardNumber": "7788",
               "imageUrl": "img/anna.png"},
    "loyalty": {
      "loyaltyEnabled": true,
      "bonusEarnEnabled": true,
      "promotionsApplied": 2,
      "orderPointsEarned": 35.7,
      "orderPointsSpent": 10.5,
      "clientPointsAvailable": 120,
      "clientPointsTotal": 150.9,
      "clientGreetingMessage": "С возвращением!",
      "anonymousQrData": "loyalty/join",
      "anonymousLoyaltyText": "Копите баллы",
      "anonymousGreetingText": "Здравствуйте",
      "promotions": [{"name": "<b>2 по цене 1</b>", "tags": ["new"], "imageUrl": "img/p1.png"}],
      "recommendations": [{"name": "Чизкейк", "tags": [], "imageUrl": "img/r1.png", "price": 250,
                           "weight": 120.5, "weightType": "г"}]
    },
    "number": "42",
    "id": "order-1",
    "orderItems": [
      {"itemType": 1,
       "primary": {"name": "Пицца", "quantity": 1, "price": "100", "cost": "100",
                   "modifiers": [{"name": "Сыр", "quantity": 2, "price": 10, "cost": 20}]},
       "secondary": {"name": "Половина", "quantity": 1, "price": 50, "cost": 50, "modifiers": []},
       "modifiers": [{"name": "Упаковка", "quantity": 1, "price": 5, "cost": 5}]}
    ]
  },
  "orderOpened": true,
  "currentPosScreen": "OrderEditScreen",
  "greetingPromoImages": ["img/g1.png", "img/g2.png"],
  "roundingRule": "Up",
  "greetingLogoImage": "img/logo.png",
  "greetingText": "Добро пожаловать",
  "terminalId": "pos-1"
})";

// The same context as written back: keys in the order of the records, decimals as their shortest
// exact texts, integers truncated, reals as JSON reals.
constexpr auto fullContextWritten
    = R"({"terminalId":"pos-1","greetingText":"Добро пожаловать","greetingLogoImage":"img/logo.png",)"
      R"("roundingRule":"Up","greetingPromoImages":["img/g1.png","img/g2.png"],)"
      R"("currentPosScreen":"OrderEditScreen","orderOpened":true,"order":{"orderItems":[{"itemType":1,)"
      R"("primary":{"name":"Пицца","quantity":"1","price":"100","cost":"100","modifiers":[{"name":"Сыр",)"
      R"("quantity":"2","price":"10","cost":"20"}]},"secondary":{"name":"Половина","quantity":"1","price":"50",)"
      R"("cost":"50","modifiers":[]},"modifiers":[{"name":"Упаковка","quantity":"1","price":"5","cost":"5"}]}],)"
      R"("id":"order-1","number":"42","loyalty":{"recommendations":[{"name":"Чизкейк","tags":[],)"
      R"("imageUrl":"img/r1.png","price":"250","weight":"120.5","weightType":"г"}],)"
      R"("promotions":[{"name":"<b>2 по цене 1</b>","tags":["new"],"imageUrl":"img/p1.png"}],)"
      R"("anonymousGreetingText":"Здравствуйте","anonymousLoyaltyText":"Копите баллы",)"
      R"("anonymousQrData":"loyalty/join","clientGreetingMessage":"С возвращением!",)"
      R"("clientPointsTotal":150,"clientPointsAvailable":120,"orderPointsSpent":10.5,"orderPointsEarned":35,)"
      R"("promotionsApplied":2,"bonusEarnEnabled":true,"loyaltyEnabled":true},"client":{"name":"Анна",)"
      R"("surname":"Петрова","phoneNumber":"+79990001122","cardNumber":"7788","imageUrl":"img/anna.png"},)"
      R"("discountAmount":"12.5","status":"New"}})";

// Reads the text both ways the display does, as a Json tree and as a JsonDocument: both give the same
// context, or both refuse the text with the same words (thrown on as JsonParseError).
AppContext readBothWays(const QByteArray& text)
{
    // An optional that is still empty after the two attempts means that reader refused the text,
    // and the matching string then holds its words.
    std::optional<AppContext> fromTree;
    std::optional<AppContext> fromDocument;
    QString treeRefusal;
    QString documentRefusal;
    try {
        // Parsing and field reading sit in the same try block, so broken JSON such as "{" and a
        // field of the wrong type count alike as a refusal.
        fromTree = AppContext::fromJson(json::parse(text));
    } catch (const JsonParseError& error) {
        treeRefusal = QString::fromUtf8(error.what());
    }
    try {
        // The parsed document is a temporary that is destroyed at the end of this statement, so
        // the context kept in fromDocument must own its strings and not point into the document.
        fromDocument = AppContext::fromJson(JsonDocument::parse(text).root());
    } catch (const JsonParseError& error) {
        documentRefusal = QString::fromUtf8(error.what());
    }
    // This covers every outcome: two contexts are compared by value, one context against a refusal
    // differs, and two refusals are equal as empty optionals, so that only their messages decide.
    if (fromTree != fromDocument || treeRefusal != documentRefusal) {
        // The function is called directly because the QFAIL macro contains a plain return, which
        // does not compile in a function that returns a value. It records the failure but does not
        // leave.
        QTest::qFail(qPrintable(QStringLiteral("a tree and a document read differently (%1 / %2): %3")
                                    .arg(treeRefusal, documentRefusal, QString::fromUtf8(text))),
            __FILE__, __LINE__);
        // Ends the test that called. A std::logic_error is not caught by the handlers for
        // JsonParseError, so a disagreement cannot pass for the refusal that a failure test
        // expects.
        throw std::logic_error("a tree and a document read differently");
    }
    // The two readers agree by now, so looking at the tree's side is enough. The message is passed
    // on unchanged because some tests compare it word for word.
    if (!fromTree)
        throw JsonParseError(treeRefusal);
    return *fromTree;
}

AppContext parse(const char* text)
{
    return readBothWays(QByteArray(text));
}

// Tests compare this text to pin down what equal records would not show: the order of the keys,
// and whether a number is written as 0, 0.0 or "0".
QString written(const AppContext& context)
{
    return json::dump(context.toJson());
}

// {"order": {"loyalty": {key: value}}} for the loyalty fields.
AppContext withLoyaltyField(const QString& key, const QString& value)
{
    // The value goes in as raw JSON: 10.9 becomes a number and null a JSON null, while a text
    // would have to bring its own quotes.
    return readBothWays(QStringLiteral(R"({"order":{"loyalty":{"%1":%2}}})").arg(key, value).toUtf8());
}

// Sets only what getTotalPrice adds up, and leaves name, quantity and price at their defaults. The
// cost comes as text so that amounts like 99.99 are exact.
ProductItem product(const char* cost, QList<ModifierItem> modifiers = {})
{
    return ProductItem{.cost = Decimal::parse(cost), .modifiers = std::move(modifiers)};
}

ModifierItem modifier(const char* cost)
{
    return ModifierItem{.cost = Decimal::parse(cost)};
}
} // namespace

// Qt Test finds the private slots through the meta-object and runs them as tests, so a new test
// only needs declaring here. A helper that is not a test belongs outside that section, as the
// functions above do.
class TestContextJson : public QObject {
    Q_OBJECT

private slots:
    // An empty object is a valid context: optional fields stay absent and the others take their
    // defaults.
    void emptyObjectGivesDefaults()
    {
        const AppContext context = parse("{}");
        QVERIFY(!context.terminalId && !context.greetingText && !context.greetingLogoImage);
        QVERIFY(!context.currentPosScreen && !context.orderOpened && !context.order);
        QVERIFY(context.greetingPromoImages.isEmpty());
        QCOMPARE(int(context.roundingRule), int(RoundingRule::down));
        QVERIFY(!context.isPaymentScreen());
        // Absent optionals leave no key behind, while the rounding rule and the image list are
        // written even when they hold their defaults.
        QCOMPARE(written(context), R"({"roundingRule":"Down","greetingPromoImages":[]})");
    }

    // A key holding null reads like a missing key at each level of the tree. This goes for values
    // of keys only: a null inside a list is refused, as wrongTypeFailsTheWholeParse_data shows.
    void nullMeansAbsentOrDefault()
    {
        const AppContext context = parse(R"({"terminalId":null,"roundingRule":null,"greetingPromoImages":null,
            "orderOpened":null,"order":{"orderItems":[{"itemType":null,"primary":null,"secondary":null,
            "modifiers":null}],"number":null,"loyalty":null,"client":null,"discountAmount":null,"status":null}})");
        QVERIFY(!context.terminalId && !context.orderOpened);
        QCOMPARE(int(context.roundingRule), int(RoundingRule::down));
        QVERIFY(context.greetingPromoImages.isEmpty());
        // The order is present because its key holds an object, even though nearly everything
        // inside that object is null.
        QVERIFY(context.order);
        const Order& order = *context.order;
        QVERIFY(!order.number && !order.client);
        // Loyalty is not optional, so a null gives a default record where the client above is
        // simply absent.
        QCOMPARE(order.loyalty, Loyalty{});
        QCOMPARE(order.discountAmount, Decimal(0));
        // Qt treats a null QString and an empty one as equal, so this accepts either form.
        QCOMPARE(order.status, QString());
        // An item whose fields are all null still counts as an item and is not dropped from the
        // list.
        QCOMPARE(order.orderItems.size(), 1);
        QCOMPARE(order.orderItems[0], OrderItem{}); // an empty primary product, no secondary
    }

    // Picks out values from each level of fullContext by name. Fields not looked at here are
    // covered by writesKeysInRecordOrder, which compares the complete text.
    void readsEveryField()
    {
        const AppContext context = parse(fullContext);
        QCOMPARE(context.terminalId, QStringLiteral("pos-1"));
        // "Up" differs from the default, so this proves that the rule was really read.
        QCOMPARE(int(context.roundingRule), int(RoundingRule::up));
        QCOMPARE(context.greetingPromoImages, (QStringList{"img/g1.png", "img/g2.png"}));
        QCOMPARE(context.orderOpened, true);
        // value() throws if the order is absent, which stops the test here instead of
        // dereferencing an empty optional.
        const Order& order = context.order.value();
        QCOMPARE(order.number, QStringLiteral("42"));
        // The context sends "12.50"; the trailing zero is lost because a Decimal prints its
        // shortest text.
        QCOMPARE(order.discountAmount.toString(), "12.5");
        QCOMPARE(order.client->surname, QStringLiteral("Петрова"));
        const Loyalty& loyalty = order.loyalty;
        // Sent as 150.9 and cut to a whole number, as 35.7 becomes 35 below. The points spent are
        // kept as a real, so 10.5 keeps its fraction.
        QCOMPARE(loyalty.clientPointsTotal, 150);
        QCOMPARE(loyalty.orderPointsEarned, 35);
        QCOMPARE(loyalty.orderPointsSpent, 10.5);
        QVERIFY(loyalty.loyaltyEnabled && loyalty.bonusEarnEnabled);
        // QList::value returns a default element when the list is too short, so a list that was
        // not read shows up as a failed comparison and not as an access out of range.
        QCOMPARE(loyalty.promotions.value(0).tags, QStringList{"new"});
        QCOMPARE(loyalty.recommendations.value(0).weight.toString(), "120.5");
        QCOMPARE(loyalty.recommendations.value(0).weightType, QStringLiteral("г"));
        // value(0) returns a copy, and binding it to a const reference keeps that copy alive until
        // the end of the test.
        const OrderItem& item = order.orderItems.value(0);
        QCOMPARE(item.itemType, 1);
        QCOMPARE(item.primary.modifiers.value(0).cost, Decimal(20));
        QCOMPARE(item.secondary->name, QStringLiteral("Половина"));
        QCOMPARE(item.modifiers.value(0).name, QStringLiteral("Упаковка"));
    }

    // A key sent twice counts with its last value.
    void repeatedKeyTakesItsLastValue()
    {
        // Another key stands between the two repeats, so the last value has to win even when they
        // are not neighbours, in the tree and in the document alike.
        const AppContext context
            = parse(R"({"greetingText":"first","orderOpened":true,"greetingText":"last"})");
        QCOMPARE(context.greetingText, std::optional<QString>(QStringLiteral("last")));
    }

    // The input lists its keys in another order, so matching the expected text proves that the
    // order comes from the records and not from what was read. The unknown key must be gone as
    // well.
    void writesKeysInRecordOrder()
    {
        const AppContext context = parse(fullContext);
        QCOMPARE(written(context), QString::fromUtf8(fullContextWritten));
        // Reading back loses nothing more: 150.9 was already cut to 150 on the first read, and
        // "12.5" is the same amount as "12.50".
        QCOMPARE(AppContext::fromJson(context.toJson()), context);
    }

    void writesOnlyPresentOptionalKeys()
    {
        AppContext context;
        context.currentPosScreen = QStringLiteral("OrderPayScreen");
        // The id is set while number, client and the item's secondary product stay absent, so the
        // expected text has "id" but no key for the other three. Designated initializers must
        // follow the order in which the fields are declared.
        context.order = Order{.orderItems = {OrderItem{.itemType = 3}}, .id = "x"};
        // Three number formats meet here: decimals are quoted ("0"), whole points are plain (0),
        // and the points spent keep their fraction part (0.0) because they are a real.
        QCOMPARE(written(context),
            R"({"roundingRule":"Down","greetingPromoImages":[],"currentPosScreen":"OrderPayScreen",)"
            R"("order":{"orderItems":[{"itemType":3,"primary":{"name":"","quantity":"0","price":"0",)"
            R"("cost":"0","modifiers":[]},"modifiers":[]}],"id":"x","loyalty":{"recommendations":[],)"
            R"("promotions":[],"anonymousGreetingText":"","anonymousLoyaltyText":"","anonymousQrData":"",)"
            R"("clientGreetingMessage":"","clientPointsTotal":0,"clientPointsAvailable":0,)"
            R"("orderPointsSpent":0.0,"orderPointsEarned":0,"promotionsApplied":0,"bonusEarnEnabled":false,)"
            R"("loyaltyEnabled":false},"discountAmount":"0","status":""}})");
        QCOMPARE(AppContext::fromJson(context.toJson()), context);
    }

    void roundingRule_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("rule");
        QTest::addColumn<QString>("text");
        // The value column holds JSON text, so the quotes belong to it: "None" arrives with them
        // and null without. The rule is stored as an int, which a test column can hold without
        // registering the enum.
        const auto row = [](const char* name, const char* value, RoundingRule rule, const char* text) {
            QTest::newRow(name) << QString(value) << int(rule) << QString(text);
        };
        row("None", R"("None")", RoundingRule::none, "RoundingRule.none");
        row("Down", R"("Down")", RoundingRule::down, "RoundingRule.down");
        row("Up", R"("Up")", RoundingRule::up, "RoundingRule.up");
        // An explicit null gives the same rule as a missing key, where the empty text in the next
        // table is an error.
        row("null", "null", RoundingRule::down, "RoundingRule.down");
    }
    void roundingRule()
    {
        QFETCH(QString, value);
        QFETCH(int, rule);
        QFETCH(QString, text);
        const AppContext context = readBothWays(QStringLiteral(R"({"roundingRule":%1})").arg(value).toUtf8());
        QCOMPARE(int(context.roundingRule), rule);
        // toString gives "RoundingRule.up" where the JSON says "Up", so the two spellings cannot
        // stand in for each other.
        QCOMPARE(toString(context.roundingRule), text);
    }

    void unsupportedRoundingRuleFails_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        const auto row = [](const char* name, const char* value, const char* message) {
            QTest::newRow(name) << QString(value) << QString(message);
        };
        // Matching is exact, so a known name in another case is refused and does not fall back to
        // the default.
        row("lower case", R"("down")", "`down` is not one of the supported values: None, Down, Up");
        row("upper case", R"("UP")", "`UP` is not one of the supported values: None, Down, Up");
        row("empty", R"("")", "`` is not one of the supported values: None, Down, Up");
        // The message quotes a number just as it quotes a text, with the value between the
        // backquotes and no JSON quotes.
        row("number", "1", "`1` is not one of the supported values: None, Down, Up");
    }
    void unsupportedRoundingRuleFails()
    {
        QFETCH(QString, value);
        QFETCH(QString, message);
        try {
            // The result is dropped, since only the exception matters. If nothing is thrown, QFAIL
            // on the next line records the failure and leaves the slot.
            readBothWays(QStringLiteral(R"({"roundingRule":%1})").arg(value).toUtf8());
            QFAIL("parsed");
        } catch (const JsonParseError& e) {
            // The whole message is compared. Because readBothWays demands equal refusals, this
            // fixes the wording of both readers at once.
            QCOMPARE(QString::fromUtf8(e.what()), message);
        }
    }

    void decimalForms_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("decimal");
        const auto row = [](const char* name, const char* value, const char* decimal) {
            QTest::newRow(name) << QString(value) << QString(decimal);
        };
        row("text", R"("12.50")", "12.5");
        row("real", "12.5", "12.5");
        row("integer", "12", "12");
        row("real with whole value", "12.0", "12");
        // The double nearest to 0.1 is slightly more than 0.1, so converting its exact binary
        // value would give a long tail of digits. The shortest text that reads back as the same
        // double is used, which is 0.1.
        row("real is its shortest text, not its binary value", "0.1", "0.1");
        row("real amount", "125.90", "125.9");
        // Here the shortest text needs all 17 digits, so none may be rounded away: this double is
        // a different number from 0.3.
        row("real of 17 digits", "0.30000000000000004", "0.30000000000000004");
        row("large real", "1e11", "100000000000");
        row("small real", "-1.5e-3", "-0.0015");
        // The limit itself is still accepted. amountsBeyondAnyTillFail_data has the other side of
        // it, 1000000000000.01, which is refused.
        row("the largest amount a till rings up", "1000000000000", "1000000000000");
        row("the same below zero", R"("-1000000000000.00")", "-1000000000000");
        row("text with exponent", R"("1.5E+2")", "150");
        row("null", "null", "0");
    }
    void decimalForms()
    {
        QFETCH(QString, value);
        QFETCH(QString, decimal);
        const AppContext context
            = readBothWays(QStringLiteral(R"({"order":{"discountAmount":%1}})").arg(value).toUtf8());
        QCOMPARE(context.order->discountAmount.toString(), decimal);
        // The amount is written as a JSON text whatever form it came in, so the number 12.5 goes
        // out as "12.5".
        QVERIFY(DecimalConverter::toJson(context.order->discountAmount) == Json(decimal.toStdString()));
    }

    void nonDecimalFails_data()
    {
        QTest::addColumn<QString>("value");
        // Each text also serves as the name of its row. An empty text is refused although null
        // reads as 0, and neither a decimal comma nor a leading blank is tolerated.
        for (const char* value :
            {R"("abc")", R"("")", R"("12,5")", R"(" 12")", "true", "{}", "[]", R"("1e1000")"})
            QTest::newRow(value) << QString::fromLatin1(value);
    }
    void nonDecimalFails()
    {
        QFETCH(QString, value);
        // The bad price sits inside a product inside a list, so the error has to travel up through
        // each level and fail the whole context.
        const QByteArray text
            = QStringLiteral(R"({"order":{"orderItems":[{"primary":{"price":%1}}]}})").arg(value).toUtf8();
        QVERIFY_THROWS_EXCEPTION(JsonParseError, readBothWays(text));
    }

    // An amount beyond any till is a damaged context, refused as a whole instead of being drawn.
    void amountsBeyondAnyTillFail_data()
    {
        QTest::addColumn<QString>("text");
        const auto row
            = [](const char* name, const char* text) { QTest::newRow(name) << QString::fromUtf8(text); };
        // The rows put a large amount in different records, since the limit has to hold wherever
        // an amount is read, whether it is sent as a number or as a text.
        row("discount as a real", R"({"order":{"discountAmount":1e13}})");
        // One hundredth above the limit is already too much, so the amount must be compared
        // exactly and not after rounding.
        row("discount as a text", R"({"order":{"discountAmount":"1000000000000.01"}})");
        row("negative discount", R"({"order":{"discountAmount":-1e13}})");
        // This is 2^64 - 1, which fits an unsigned 64-bit integer but not a signed one. Read as
        // signed it would wrap to -1 and slip under the limit.
        row("integer beyond 64 bits", R"({"order":{"discountAmount":18446744073709551615}})");
        row("line cost", R"({"order":{"orderItems":[{"primary":{"cost":"1e15"}}]}})");
        row("modifier quantity", R"({"order":{"orderItems":[{"modifiers":[{"quantity":1e40}]}]}})");
        row("recommendation price", R"({"order":{"loyalty":{"recommendations":[{"price":2e12}]}}})");
        // The points spent are a double and not a Decimal, yet they obey the same limit in both
        // directions.
        row("points spent", R"({"order":{"loyalty":{"orderPointsSpent":1.5e12}}})");
        row("points spent below zero", R"({"order":{"loyalty":{"orderPointsSpent":-1e300}}})");
    }
    void amountsBeyondAnyTillFail()
    {
        QFETCH(QString, text);
        try {
            readBothWays(text.toUtf8());
            QFAIL("parsed");
        } catch (const JsonParseError& e) {
            // Looking for the phrase tells this refusal from one for a wrong type, which would
            // also be a JsonParseError.
            QVERIFY2(QString::fromUtf8(e.what()).contains(u"is beyond any till"), e.what());
        }
    }

    void integersTruncateTowardZero_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<qint64>("integer");
        const auto row = [](const char* name, const char* value, qint64 integer) {
            QTest::newRow(name) << QString(value) << integer;
        };
        row("positive fraction", "10.9", qint64(10));
        // Toward zero means -2 here, where rounding down would give -3.
        row("negative fraction", "-2.5", qint64(-2));
        row("integer", "7", qint64(7));
        row("null", "null", qint64(0));
        // Converting a double beyond the range of the integer type is undefined in C++, so the
        // value has to be clamped before the cast. Whole points saturate where an amount of this
        // size is refused.
        row("beyond range saturates", "1e30", std::numeric_limits<qint64>::max());
        row("below range saturates", "-1e30", std::numeric_limits<qint64>::min());
        // An unsigned number above the signed maximum is clamped too; a plain cast would turn it
        // into -1.
        row("unsigned beyond range", "18446744073709551615", std::numeric_limits<qint64>::max());
    }
    void integersTruncateTowardZero()
    {
        QFETCH(QString, value);
        QFETCH(qint64, integer);
        // Two different fields are read with the same value, so that points and the promotion
        // count are held to one rule.
        QCOMPARE(withLoyaltyField("clientPointsTotal", value).order->loyalty.clientPointsTotal, integer);
        QCOMPARE(withLoyaltyField("promotionsApplied", value).order->loyalty.promotionsApplied, integer);
    }

    void pointsSpentKeepsTheReal()
    {
        // The fraction survives here, where clientPointsTotal would become 10.
        QCOMPARE(withLoyaltyField("orderPointsSpent", "10.75").order->loyalty.orderPointsSpent, 10.75);
        // A JSON integer is accepted for a real field and gives 3.0.
        QCOMPARE(withLoyaltyField("orderPointsSpent", "3").order->loyalty.orderPointsSpent, 3.0);
        // 1e12 is the largest value allowed; 1.5e12 is refused in amountsBeyondAnyTillFail_data.
        QCOMPARE(withLoyaltyField("orderPointsSpent", "1e12").order->loyalty.orderPointsSpent, 1e12);
    }

    // Each row breaks one field of an otherwise valid context; the whole parse must fail.
    void wrongTypeFailsTheWholeParse_data()
    {
        QTest::addColumn<QString>("text");
        const auto row
            = [](const char* name, const char* text) { QTest::newRow(name) << QString::fromUtf8(text); };
        row("not an object", "[]");
        row("not JSON", "{");
        // Row names like this one give the type of the field first and then what was sent: a
        // string field that got a number.
        row("string as number", R"({"terminalId":5})");
        row("string as bool", R"({"greetingText":true})");
        row("bool as text", R"({"orderOpened":"true"})");
        // 1 is not taken for true, and neither is the text "true" in the row above.
        row("bool as number", R"({"orderOpened":1})");
        row("string list not a list", R"({"greetingPromoImages":"img/1.png"})");
        row("string list with a number", R"({"greetingPromoImages":["img/1.png",1]})");
        // A null in place of the list reads as an empty list, but a null inside it has no meaning
        // and is refused. The same holds for a null order item below.
        row("string list with null", R"({"greetingPromoImages":[null]})");
        row("order is a list", R"({"order":[]})");
        row("order is a text", R"({"order":"x"})");
        row("order number as number", R"({"order":{"number":15}})");
        row("order id as number", R"({"order":{"id":1}})");
        row("order status as bool", R"({"order":{"status":false}})");
        // An empty object is not accepted as an empty list.
        row("order items not a list", R"({"order":{"orderItems":{}}})");
        row("order item not an object", R"({"order":{"orderItems":[1]}})");
        row("order item null", R"({"order":{"orderItems":[null]}})");
        // Whole numbers must be sent as JSON numbers. Only decimals such as price and cost may
        // also come as texts.
        row("item type as text", R"({"order":{"orderItems":[{"itemType":"1"}]}})");
        row("primary as text", R"({"order":{"orderItems":[{"primary":"x"}]}})");
        row("secondary as list", R"({"order":{"orderItems":[{"secondary":[]}]}})");
        row("product name as number", R"({"order":{"orderItems":[{"primary":{"name":1}}]}})");
        row("product modifier not an object",
            R"({"order":{"orderItems":[{"primary":{"modifiers":["x"]}}]}})");
        row("item modifier cost not a number", R"({"order":{"orderItems":[{"modifiers":[{"cost":"x"}]}]}})");
        row("modifier name as bool", R"({"order":{"orderItems":[{"modifiers":[{"name":false}]}]}})");
        row("loyalty as number", R"({"order":{"loyalty":5}})");
        row("points as text", R"({"order":{"loyalty":{"clientPointsTotal":"10"}}})");
        // The points spent are a plain real, so the quoted form that a Decimal field would take
        // fails here.
        row("points spent as text", R"({"order":{"loyalty":{"orderPointsSpent":"5"}}})");
        row("flag as text", R"({"order":{"loyalty":{"bonusEarnEnabled":"true"}}})");
        row("loyalty text as number", R"({"order":{"loyalty":{"anonymousQrData":5}}})");
        row("promotions not a list", R"({"order":{"loyalty":{"promotions":{}}}})");
        row("promotion tag as number", R"({"order":{"loyalty":{"promotions":[{"tags":[1]}]}}})");
        row("promotion image as number", R"({"order":{"loyalty":{"promotions":[{"imageUrl":1}]}}})");
        row("recommendation price not a number",
            R"({"order":{"loyalty":{"recommendations":[{"price":"1,5"}]}}})");
        row("recommendation weight type as number",
            R"({"order":{"loyalty":{"recommendations":[{"weightType":1}]}}})");
        row("client as list", R"({"order":{"client":[]}})");
        row("client name as number", R"({"order":{"client":{"name":5}}})");
    }
    void wrongTypeFailsTheWholeParse()
    {
        QFETCH(QString, text);
        // Checks the exception type as well, so the std::logic_error thrown when the readers
        // disagree fails the row.
        QVERIFY_THROWS_EXCEPTION(JsonParseError, readBothWays(text.toUtf8()));
    }

    void orderTotal()
    {
        // Per line: primary 100 + its modifier 20 + secondary 50 + the line's modifier 5.
        const OrderItem line{.primary = product("100", {modifier("20")}),
            .secondary = product("50"),
            .modifiers = {modifier("5")}};
        QCOMPARE((Order{.orderItems = {line}}.getTotalPrice()), Decimal(175));
        // The extra parentheses are needed because the preprocessor would otherwise split the
        // macro's arguments at the comma inside the braces.
        QCOMPARE((Order{.orderItems = {line, line}}.getTotalPrice()), Decimal(350));
        // The context holds the same costs, so the total is 175 again. Its discount of 12.5 is not
        // subtracted by getTotalPrice.
        QCOMPARE(parse(fullContext).order->getTotalPrice(), Decimal(175));

        // An empty secondary still counts, with its cost of 0; prices and quantities never count.
        const OrderItem withEmptySecondary{
            .primary = ProductItem{.quantity = 3, .price = 40, .cost = Decimal::parse("0.1")},
            .secondary = ProductItem{},
            .modifiers = {modifier("0.2")}};
        // 0.1 + 0 + 0.2 gives exactly 0.3, which doubles would miss. Had quantity and price
        // counted, 3 times 40 would have added 120.
        QCOMPARE((Order{.orderItems = {withEmptySecondary}}.getTotalPrice().toString()), "0.3");
        QCOMPARE(Order{}.getTotalPrice(), Decimal(0));
    }

    void productTotal()
    {
        // 99.99 + 0.01 - 10 = 90: a modifier with a negative cost lowers the total.
        QCOMPARE(product("99.99", {modifier("0.01"), modifier("-10")}).getTotalPrice().toString(), "90");
        QCOMPARE(product("12.5").getTotalPrice().toString(), "12.5");
    }

    void productIsEmpty_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<bool>("empty");
        const auto row = [](const char* name, const char* json, bool empty) {
            QTest::newRow(name) << QString(json) << empty;
        };
        row("nothing", "{}", true);
        // Neither a quantity of one nor a cost makes a product count as filled, so a product with
        // a cost of 5 is still empty.
        row("quantity one", R"({"quantity":1,"cost":"5"})", true);
        // The quantity is compared as a number, so 1.0 is the same as 1.
        row("quantity 1.0 as text", R"({"quantity":"1.0"})", true);
        row("quantity two", R"({"quantity":2})", false);
        row("name", R"({"name":"x"})", false);
        row("price", R"({"price":"0.01"})", false);
        // The modifier has nothing in it, but its presence in the list is enough.
        row("modifier", R"({"modifiers":[{}]})", false);
    }
    void productIsEmpty()
    {
        QFETCH(QString, json);
        QFETCH(bool, empty);
        // Reads a lone product from the tree only, since readBothWays handles whole contexts.
        QCOMPARE(ProductItem::fromJson(json::parse(json)).isEmpty(), empty);
    }

    void screenAndPaymentFlags()
    {
        QVERIFY(parse(R"({"currentPosScreen":"OrderPayScreen"})").isPaymentScreen());
        // Screen names and statuses are compared exactly, including case, so a different spelling
        // counts as another screen or status.
        QVERIFY(!parse(R"({"currentPosScreen":"orderpayscreen"})").isPaymentScreen());
        QVERIFY(parse(R"({"order":{"status":"Closed"}})").order->isPayed());
        QVERIFY(!parse(R"({"order":{"status":"closed"}})").order->isPayed());
        QVERIFY(!Order{}.isPayed());
    }

    void doubleNullableStringConverter_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<bool>("present");
        QTest::addColumn<double>("value");
        const auto row = [](const char* name, const char* json, bool present, double value) {
            QTest::newRow(name) << QString(json) << present << value;
        };
        row("integer", "5", true, 5.0);
        row("real", "2.5", true, 2.5);
        row("null", "null", false, 0.0);
        // Blanks are dropped around and between the digits, so " 1 234.5 " gives 1234.5. A Decimal
        // field refuses such text.
        row("text with blanks", R"(" 1 234.5 ")", true, 1234.5);
        row("text with exponent", R"("1e3")", true, 1000.0);
        row("text not a number", R"("abc")", false, 0.0);
        row("empty text", R"("")", false, 0.0);
        // Infinity and not-a-number are treated as absent, so a value that is present is finite in
        // these rows.
        row("infinity", R"("inf")", false, 0.0);
        row("not a number", R"("nan")", false, 0.0);
        // A wrong type gives an absent value and no exception, unlike the fields of the context.
        row("bool", "true", false, 0.0);
        row("list", "[1]", false, 0.0);
    }
    void doubleNullableStringConverter()
    {
        QFETCH(QString, json);
        QFETCH(bool, present);
        QFETCH(double, value);
        const std::optional<double> read = DoubleNullableStringConverter::fromJson(json::parse(json));
        QCOMPARE(read.has_value(), present);
        // Rows without a value carry 0.0 only to fill the column, so it must not be compared.
        if (present) {
            QCOMPARE(*read, value);
            // The value is written as a number even if it was read from a text: " 1 234.5 " goes
            // back as 1234.5.
            QVERIFY(DoubleNullableStringConverter::toJson(read) == Json(value));
        }
        QVERIFY(DoubleNullableStringConverter::toJson(std::nullopt).is_null());
        // A missing key reads as absent, just like null.
        QVERIFY(!DoubleNullableStringConverter::read(Json::object(), "missing"));
    }
};

// The include after this line brings in the meta-object code for a class declared in a .cpp file,
// so it has to stay below the class.
GS_TEST_MAIN(TestContextJson)
#include "tst_context_json.moc"
