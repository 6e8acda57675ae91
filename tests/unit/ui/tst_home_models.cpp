// What the home screen decides and what its order panel shows, computed from display contexts.

#include "AppContext.h"
#include "ContextVariant.h"
#include "DisplayContext.h"
#include "HomeLayout.h"
#include "MoneyText.h"
#include "OrderPanelModel.h"
#include "ServiceAppContext.h"
#include "ServiceRegistry.h"
#include "TestMain.h"
#include "ToolsEventBus.h"
#include "ToolsMapper.h"
#include "WidgetOrderItemPriceWidthController.h"

#include <QFile>
#include <QFontMetricsF>
#include <QSignalSpy>
#include <QTest>

#include <cmath>

namespace {
// Reads an example from the source tree, whose root comes from the environment. A file that cannot
// be opened ends the whole run: QVERIFY and QFAIL return without a value, so they do not fit a
// function that returns a context.
AppContext exampleContext(const QString& name)
{
    QFile file(qEnvironmentVariable("GUEST_SCREEN_SOURCE_DIR") + "/tests/ui/contexts/" + name + ".json");
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing example context %s", qPrintable(name));
    return AppContext::fromJsonText(file.readAll());
}

AppContext contextFromText(const char* text)
{
    return AppContext::fromJsonText(QByteArray(text));
}

// An index out of range gives an empty map instead of a crash. A check that something is absent
// would pass on such a map, so callers compare the list's size first.
QVariantMap mapAt(const QVariant& list, qsizetype index)
{
    return list.toList().value(index).toMap();
}

// Lets expected texts show their no-break spaces as underscores. Ordinary blanks stay as they are:
// "1_234.50 ₽" has a no-break space after the 1 and a plain one before the sign.
QString nbsp(QString text)
{
    return text.replace(QLatin1Char('_'), QChar(0x00A0));
}
} // namespace

// Only the first test registers services, and it clears them again; the others work on local
// models and contexts and can run in any order.
class TestHomeModels : public QObject {
    Q_OBJECT

private slots:
    // A new context announces the record and only the lists that differ; a recorded broken picture
    // announces the promotions alone, and the views keep the record they have.
    void displayContextAnnouncesWhatChanged()
    {
        ServiceRegistry& registry = ServiceRegistry::instance();
        registry.registerInstance(std::make_shared<ToolsEventBus>());
        registry.registerInstance(std::make_shared<ServiceAppContext>());
        // Clears the registry even when a failed QCOMPARE leaves the function early. Declared
        // before the display and the spies, it runs after they are destroyed.
        const auto unregister = qScopeGuard([&registry] { registry.reset(); });
        DisplayContext display;
        QSignalSpy record(&display, &DisplayContext::contextChanged);
        QSignalSpy promotions(&display, &DisplayContext::promotionsChanged);
        QSignalSpy recommendations(&display, &DisplayContext::recommendationsChanged);
        // Counts since the start of the test, in the order record, promotions, recommendations;
        // each check below therefore adds to the one before.
        const auto announced = [&] {
            return QList<qsizetype>{record.count(), promotions.count(), recommendations.count()};
        };

        AppContext context = exampleContext("order-promotions");
        service<ServiceAppContext>().setContext(context);
        QCOMPARE(announced(), (QList<qsizetype>{1, 1, 1}));
        // Only the number changes, so the record is announced again (1 to 2) while both lists stay
        // at 1.
        context.order->number = QStringLiteral("43");
        service<ServiceAppContext>().setContext(context);
        QCOMPARE(announced(), (QList<qsizetype>{2, 1, 1}));
        const std::shared_ptr<const AppContext> shown = contextvariant::toContext(display.context());
        QCOMPARE(shown->order->number, QStringLiteral("43"));

        QVERIFY(display.markImageBroken(context.order->loyalty.promotions.first().imageUrl));
        QCOMPARE(announced(), (QList<qsizetype>{2, 2, 1}));
        // Shared pointers compare by address, so this proves that marking a picture as broken left
        // the very same record in place, not an equal copy.
        QCOMPARE(contextvariant::toContext(display.context()), shown);
        // Expects exactly one promotion to use the broken picture. The context still lists them
        // all; only the display's list gets shorter.
        QCOMPARE(display.promotions().size(), context.order->loyalty.promotions.size() - 1);
    }

    void layoutDecision_data()
    {
        QTest::addColumn<QString>("context"); // empty: no context at all
        QTest::addColumn<QStringList>("greetingImages"); // those not recorded as broken
        QTest::addColumn<bool>("idle");
        QTest::addColumn<bool>("payment");
        QTest::addColumn<bool>("client");
        QTest::addColumn<bool>("promotions");
        const QStringList images{"https://cdn.example.invalid/g/1.png"};
        QTest::newRow("no context: main layout") << "" << QStringList{} << false << false << false << false;
        // The idle decision follows the separate image list, not the "x" inside the context: two
        // rows below, the same context with an empty list gives the main layout.
        QTest::newRow("no order opened, images: idle")
            << R"({"orderOpened": false, "greetingPromoImages": ["x"]})" << images << true << false << false
            << false;
        QTest::newRow("order opened beats images")
            << R"({"orderOpened": true, "order": {}})" << images << false << false << false << false;
        QTest::newRow("every image broken: main layout")
            << R"({"orderOpened": false, "greetingPromoImages": ["x"]})" << QStringList{} << false << false
            << false << false;
        // Either sign is enough for payment: here the POS screen with a new order, in the next row
        // the closed status on another screen.
        QTest::newRow("POS pays, order open: payment")
            << R"({"orderOpened": true, "currentPosScreen": "OrderPayScreen", "order": {"status": "New"}})"
            << QStringList{} << false << true << false << false;
        QTest::newRow("closed order on any screen: payment")
            << R"({"orderOpened": true, "currentPosScreen": "OrderEditScreen", "order": {"status": "Closed"}})"
            << QStringList{} << false << true << false << false;
        QTest::newRow("known guest") << R"({"orderOpened": true, "order": {"client": {"name": "Анна"}}})"
                                     << QStringList{} << false << false << true << false;
        QTest::newRow("only recommendations: promotions area")
            << R"({"orderOpened": true, "order": {"loyalty": {"recommendations": [{"name": "Чай"}]}}})"
            << QStringList{} << false << false << false << true;
    }
    void layoutDecision()
    {
        QFETCH(QString, context);
        QFETCH(QStringList, greetingImages);
        std::optional<AppContext> parsed;
        if (!context.isEmpty())
            parsed = AppContext::fromJsonText(context.toUtf8());
        // The last argument is the number of promotions left to show. It is 0 for these rows, so
        // the promotions area can open only through the context's recommendations.
        const HomeLayout layout = HomeLayout::decide(parsed, greetingImages, 0);
        QTEST(layout.showIdle, "idle");
        QTEST(layout.showPayment, "payment");
        QTEST(layout.hasClient, "client");
        QTEST(layout.showPromotions, "promotions");
    }

    void promotionsLeftAfterBrokenImagesShowTheArea()
    {
        const auto context = contextFromText(R"({"orderOpened": true, "order": {}})");
        // The order itself lists nothing, so the count of 1 alone opens the area.
        QVERIFY(HomeLayout::decide(context, {}, 1).showPromotions);
    }

    void productNameLosesBracketedParts_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        // The blanks on both sides go with the brackets, so the neighbouring words close up.
        // Blanks elsewhere inside the name stay, as between the last two words of "Чайс лимоном"
        // below.
        QTest::newRow("inner part takes its blanks") << "Pizza [big] Margherita"
                                                     << "PizzaMargherita";
        QTest::newRow("trailing part") << "Soup [300 g]"
                                       << "Soup";
        // A name may end up empty; the bracketed text is not kept as a fallback.
        QTest::newRow("only a bracketed part") << "[300 g]"
                                               << "";
        QTest::newRow("no brackets: trimmed") << "  Морс  "
                                              << "Морс";
        QTest::newRow("two parts") << "Чай [черный] с лимоном [0,4]"
                                   << "Чайс лимоном";
    }
    void productNameLosesBracketedParts()
    {
        QFETCH(QString, name);
        QTEST(OrderPanelModel::productName(name), "expected");
    }

    void withoutContextThePanelShowsAnEmptyOrder()
    {
        OrderPanelModel model;
        // No context is a normal state for the panel: texts and sums read as zero, with no line
        // and no loyalty.
        model.setAppContext(std::nullopt);
        QCOMPARE(model.number(), QString());
        QCOMPARE(model.lines()->count(), 0);
        QVERIFY(!model.loyaltyEnabled());
        QCOMPARE(model.costText(), QStringLiteral("0 ₽"));
        QCOMPARE(model.discount(), 0.0);
        QCOMPARE(model.total(), 0.0);
        QCOMPARE(model.totalPrecision(), 0);
    }

    void linesShowNamesQuantitiesAndPrices()
    {
        OrderPanelModel model;
        model.setAppContext(exampleContext("order-lines"));
        QCOMPARE(model.number(), QStringLiteral("58"));
        // Kept in a local list because the references below point into it.
        const QList<QVariantMap> lines = model.lines()->lines();
        QCOMPARE(lines.size(), 4);

        // A product with modifiers: one priced, one free, one without quantity.
        const QVariantMap& pizza = lines[0];
        QVERIFY(!pizza["hasSecondary"].toBool());
        QCOMPARE(pizza["header"].toMap()["name"].toString(), QStringLiteral("Пицца Маргарита"));
        QCOMPARE(pizza["header"].toMap()["quantity"].toString(), QString()); // exactly 1 is not shown
        QCOMPARE(pizza["header"].toMap()["price"].toString(), QStringLiteral("390 ₽"));
        const QVariant modifiers = pizza["headerModifiers"];
        QCOMPARE(modifiers.toList().size(), 3);
        // A priced modifier gets a plus sign and counts as positive; a free one shows a plain "0
        // ₽".
        QCOMPARE(mapAt(modifiers, 0)["price"].toString(), QStringLiteral("+ 120 ₽"));
        QVERIFY(mapAt(modifiers, 0)["isPositive"].toBool());
        QCOMPARE(mapAt(modifiers, 1)["price"].toString(), QStringLiteral("0 ₽"));
        // Unlike a product's quantity, a modifier's quantity of 1 is written out.
        QCOMPARE(mapAt(modifiers, 1)["quantity"].toString(), QStringLiteral("1"));
        QVERIFY(!mapAt(modifiers, 1)["isPositive"].toBool());
        QVERIFY(!mapAt(modifiers, 2)["hasPrice"].toBool());
        // The key is left out altogether, not set to an empty text, so a reader has to look at
        // hasPrice first.
        QVERIFY(!mapAt(modifiers, 2).contains("price"));

        // Two halves: the primary's name on top with the line's own modifiers, then both in full.
        const QVariantMap& halves = lines[1];
        QVERIFY(halves["hasSecondary"].toBool());
        // With two products the header has no price of its own, since each half carries one.
        QVERIFY(!halves["header"].toMap()["hasPrice"].toBool());
        QCOMPARE(halves["headerModifiers"].toList().size(), 1);
        QCOMPARE(mapAt(halves["headerModifiers"], 0)["quantity"].toString(), QStringLiteral("2"));
        QCOMPARE(halves["primary"].toMap()["price"].toString(), QStringLiteral("200 ₽"));
        QCOMPARE(halves["secondary"].toMap()["price"].toString(), QStringLiteral("250 ₽"));
        QCOMPARE(halves["secondary"].toMap()["modifiers"].toList().size(), 1);

        // Fractions are padded to two decimals, as in "0.50" and "144.50 ₽", while whole amounts
        // such as "390 ₽" have none.
        QCOMPARE(lines[2]["header"].toMap()["quantity"].toString(), QStringLiteral("0.50"));
        QCOMPARE(lines[2]["header"].toMap()["name"].toString(), QStringLiteral("Морс клюквенный"));
        QCOMPARE(lines[3]["header"].toMap()["price"].toString(), QStringLiteral("144.50 ₽"));
    }

    void summaryOfAnOrderWithoutDiscount()
    {
        OrderPanelModel model;
        model.setAppContext(exampleContext("order-lines"));
        QCOMPARE(model.costText(), nbsp("1_234.50 ₽"));
        QCOMPARE(model.discount(), 0.0);
        QCOMPARE(model.pointsSpentText(), QStringLiteral("0"));
        QVERIFY(!model.hasPointsSpent());
        // The cost keeps its fraction, but this context rounds the total down: 1234.50 becomes
        // 1234. Being whole, it needs no decimals, and its thousands are separated by a dot.
        QCOMPARE(model.total(), 1234.0);
        QCOMPARE(model.totalPrecision(), 0);
        QCOMPARE(model.totalSeparator(), QStringLiteral("."));
        QCOMPARE(
            moneytext::counterText(model.total(), model.totalPrecision(), model.totalSeparator()) + " ₽",
            QStringLiteral("1.234 ₽"));
    }

    void summaryWithDiscountAndPointsSpent()
    {
        OrderPanelModel model;
        model.setAppContext(exampleContext("order-discount-points"));
        QCOMPARE(model.costText(), nbsp("1_500 ₽"));
        QCOMPARE(model.discount(), 150.0);
        QCOMPARE(model.discountPrecision(), 0);
        QCOMPARE(model.pointsSpentText(), QStringLiteral("100.50"));
        QVERIFY(model.hasPointsSpent());
        // 1500 less the discount of 150 and 100.50 in points leaves 1249.50, so the total keeps
        // two decimals here.
        QCOMPARE(model.totalPrecision(), 2);
        // A fraction groups the thousands with the no-break space: "1.249.50" would read two ways.
        QCOMPARE(moneytext::counterText(model.total(), model.totalPrecision(), model.totalSeparator()),
            nbsp("1_249.50"));
        QVERIFY(model.loyaltyEnabled());
        QVERIFY(model.hasClient());
        QCOMPARE(model.promotionsApplied(), 2);
        QCOMPARE(model.pointsEarned(), 25.0);
    }

    void totalIsRoundedByTheRule_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QString>("discount");
        QTest::addColumn<double>("pointsSpent");
        QTest::addColumn<QString>("expected");
        // The order's lines add up to 1234.50, the amount all rows start from: down gives 1234, up
        // 1235, and no rounding leaves it as it is.
        QTest::newRow("down") << "Down"
                              << "0" << 0.0 << "1234";
        QTest::newRow("up") << "Up"
                            << "0" << 0.0 << "1235";
        QTest::newRow("none") << "None"
                              << "0" << 0.0 << "1234.5";
        // 1234.50 - 150 - 100.25 = 984.25. Rounding comes last, after both deductions, and gives
        // 984.
        QTest::newRow("discount and points, down") << "Down"
                                                   << "150" << 100.25 << "984";
        // 0.129 counts as 0.12, so 1234.38 is left; rounded to 0.13 it would leave 1234.37.
        QTest::newRow("points keep two decimals, cut") << "None"
                                                       << "0" << 0.129 << "1234.38";
        // As a double, 0.57 * 100 is slightly below 57. Cutting that product directly would take
        // off 0.56 and leave 1233.94.
        QTest::newRow("points of 0.57 are not a cent less") << "None"
                                                            << "0" << 0.57 << "1233.93";
        // 1234.50 - 1300.20 = -65.70. Down means towards the smaller number, so the result is -66
        // and not -65, and a negative total is not raised to zero.
        QTest::newRow("more off than the order, down") << "Down"
                                                       << "1300.2" << 0.0 << "-66";
    }
    void totalIsRoundedByTheRule()
    {
        QFETCH(QString, rule);
        QFETCH(QString, discount);
        QFETCH(double, pointsSpent);
        QFETCH(QString, expected);
        AppContext context = exampleContext("order-lines");
        // A named variable, because fromJson takes the address of the value.
        const Json ruleText(rule.toStdString());
        context.roundingRule = roundingrule::fromJson(&ruleText);
        context.order->discountAmount = Decimal::parse(discount);
        context.order->loyalty.orderPointsSpent = pointsSpent;
        // Compared as Decimal, so the sums must match exactly, without a floating-point tolerance.
        QCOMPARE(OrderPanelModel::totalToPay(*context.order, context.roundingRule), Decimal::parse(expected));
        // The points row and the total take the same amount off.
        OrderPanelModel model;
        model.setAppContext(context);
        QCOMPARE(Decimal::parse(model.pointsSpentText()), ToolsMapper::pointsAmount(pointsSpent));
    }

    void aHugeTotalIsGroupedAndWhole()
    {
        AppContext context = exampleContext("order-lines");
        // Reuses a line of the example and strips its modifiers and second product, so that the
        // primary's cost is the order's entire sum.
        OrderItem line = context.order->orderItems.first();
        line.primary.cost = Decimal::parse("999999999999.5");
        line.primary.modifiers.clear();
        line.modifiers.clear();
        line.secondary.reset();
        context.order->orderItems = {line};
        context.roundingRule = RoundingRule::down;
        OrderPanelModel model;
        model.setAppContext(context);
        // 999999999999.5 is rounded down to twelve nines. A double holds whole numbers of this
        // size exactly, so no digit is lost on the way to the text.
        QCOMPARE(moneytext::counterText(model.total(), model.totalPrecision(), model.totalSeparator()),
            QStringLiteral("999.999.999.999"));
    }

    // Every price box takes the width of the widest price of the whole order, whatever else the order
    // holds: lines with a second product, modifiers of the line that have no price box, and lines that
    // a list would not build because they are out of view.
    void priceColumnTakesTheWidestPrice_data()
    {
        QTest::addColumn<QString>("context");
        QTest::addColumn<QString>("widest");
        QTest::newRow("second product holds the widest price")
            << R"({"order": {"orderItems": [{"primary": {"name": "a", "cost": 5},
                   "secondary": {"name": "b", "cost": 123456}}]}})"
            << nbsp("123_456 ₽");
        // Modifiers with quantity 0 have no price text, so the product's own price sets the width.
        QTest::newRow("line modifiers without quantity")
            << R"({"order": {"orderItems": [{"primary": {"name": "a", "cost": 99999},
                   "modifiers": [{"name": "без лука", "quantity": 0}, {"name": "без соли", "quantity": 0}]}]}})"
            << nbsp("99_999 ₽");
        QTest::newRow("widest in the last of many lines")
            << R"({"order": {"orderItems": [{"primary": {"cost": 1}}, {"primary": {"cost": 2}},
                   {"primary": {"cost": 3}}, {"primary": {"cost": 4}}, {"primary": {"cost": 5}},
                   {"primary": {"cost": 6}}, {"primary": {"cost": 7}}, {"primary": {"cost": 1234567.5}}]}})"
            << nbsp("1_234_567.50 ₽");
        // The "+ " in front of a modifier's price is part of the measured text and adds to the
        // width.
        QTest::newRow("modifier of a product") << R"({"order": {"orderItems": [{"primary": {"cost": 1,
                   "modifiers": [{"name": "x", "quantity": 1, "cost": 77777}]}}]}})"
                                               << nbsp("+ 77_777 ₽");
    }
    void priceColumnTakesTheWidestPrice()
    {
        QFETCH(QString, context);
        QFETCH(QString, widest);
        QFont font;
        font.setPixelSize(20);
        OrderPanelModel model;
        model.setPriceFont(font);
        model.setMinPriceWidth(70);
        model.setAppContext(AppContext::fromJsonText(context.toUtf8()));
        QVERIFY(model.priceTexts().contains(widest));
        // The measured width is rounded up to a whole pixel, since rounding down could clip the
        // text, and never falls below the minimum of 70.
        const double expected = std::max(70.0, std::ceil(QFontMetricsF(font).horizontalAdvance(widest)));
        QCOMPARE(model.priceColumnWidth(), expected);
        // Also confirms the row itself: if another price were wider than the named one, it would
        // not fit the expected width.
        for (const QString& text : model.priceTexts())
            QVERIFY2(
                QFontMetricsF(font).horizontalAdvance(text) <= model.priceColumnWidth(), qPrintable(text));
    }

    // Widths measured in one font are never reused in another: a new font measures the prices anew.
    void priceColumnFollowsANewFont()
    {
        QFont font;
        font.setPixelSize(20);
        OrderPanelModel model;
        model.setPriceFont(font);
        // No minimum here, so that the width comes from the measured text alone and a change of
        // font must show.
        model.setMinPriceWidth(0);
        model.setAppContext(contextFromText(R"({"order": {"orderItems": [{"primary": {"cost": 123456}}]}})"));
        const double small = model.priceColumnWidth();
        font.setPixelSize(40);
        // Only the font changes. The context is not set again, so the model itself has to give up
        // the width measured at 20 pixels.
        model.setPriceFont(font);
        QCOMPARE(model.priceColumnWidth(),
            std::ceil(QFontMetricsF(font).horizontalAdvance(model.priceTexts().constFirst())));
        // The larger font must give a wider column, so a width left over from the first font
        // cannot pass.
        QVERIFY(model.priceColumnWidth() > small);
    }

    void priceColumnKeepsItsLeastWidthForShortPrices()
    {
        QFont font;
        font.setPixelSize(20);
        OrderPanelModel model;
        model.setPriceFont(font);
        model.setMinPriceWidth(70);
        model.setAppContext(contextFromText(R"({"order": {"orderItems": [{"primary": {"cost": 5}}]}})"));
        // "5 ₽" at 20 pixels is narrower than 70, so the minimum decides.
        QCOMPARE(model.priceColumnWidth(), 70.0);
        // A new minimum takes effect at once, without setting the context or the font again.
        model.setMinPriceWidth(140); // the screen grew
        QCOMPARE(model.priceColumnWidth(), 140.0);
    }
};

// The GUI variant of the test main, because QFontMetricsF needs a QGuiApplication to measure text.
GS_GUI_TEST_MAIN(TestHomeModels)
#include "tst_home_models.moc"
