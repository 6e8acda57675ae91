// The home screen in the real root view, offscreen: which layer each display context shows, what the
// order panel says, the column widths, the service icons of a double tap and the settings flow.

#include "App.h"
#include "AsyncTest.h"
#include "Config.h"
#include "ReadableColor.h"
#include "RouteProbe.h"
#include "ScreenHomeState.h"
#include "ServiceAppContext.h"
#include "ServiceOrvaneDesign.h"
#include "ServiceRegistry.h"
#include "ServiceTerminals.h"
#include "TestMain.h"
#include "ToolsNavigator.h"

#include <QFile>
#include <QMap>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QtQml/qqmlextensionplugin.h>

// Starts the application once, feeds display contexts to ServiceAppContext and reads the outcome
// back from the live QML items, found by object name. All tests share one window, one set of
// services and the last context set, and Qt Test runs them in the order they are declared. The
// first two tests depend on that order, as they check the state before a context arrives. Views,
// counters and delegates settle through the event loop, so many checks poll with QTRY macros
// before reading values directly. A change to the window size, design preset or pairing data has
// to be undone by the test that made it.
Q_IMPORT_QML_PLUGIN(GuestScreenPlugin)

using namespace std::chrono_literals;

namespace {
// Every item of that name under `under` (the window's content by default).
QList<QQuickItem*> all(const QString& objectName, QQuickItem* under = nullptr)
{
    // Visibility is left to the callers: shown() and the price test filter on isVisible()
    // themselves.
    return testsupport::allIn(under ? under : testsupport::rootWindow()->contentItem(), objectName);
}

// A line of one tea, added to an order by the list tests.
OrderItem teaLine()
{
    OrderItem tea;
    // Quantity 1 at price 90 gives cost 90, so the line's figures agree. The panel draws names in
    // capitals, so the tests look for "ЧАЙ".
    tea.primary = ProductItem{.name = QStringLiteral("Чай"),
        .quantity = Decimal(1),
        .price = Decimal(90),
        .cost = Decimal(90),
        .modifiers = {}};
    return tea;
}

// The one visible item of that name; null when there is none.
QQuickItem* shown(const QString& objectName)
{
    // isVisible() is the effective visibility in Qt Quick: an item inside a hidden layer counts as
    // not shown even if its own flag is set. Opacity plays no part.
    for (QQuickItem* item : all(objectName)) {
        if (item->isVisible())
            return item;
    }
    return nullptr;
}

// A missing item yields a marker with its name instead of a null dereference, so a failed
// comparison tells which item was not visible.
QString textOf(const QString& objectName)
{
    QQuickItem* item = shown(objectName);
    return item ? item->property("text").toString() : QStringLiteral("<missing %1>").arg(objectName);
}

bool isLoaderShown(const QString& objectName)
{
    // value(0) is null on an empty list, so a loader that does not exist counts as not shown. Both
    // properties are needed, because an active loader can still sit in a hidden parent.
    QQuickItem* loader = all(objectName).value(0);
    return loader && loader->property("active").toBool() && loader->isVisible();
}

QByteArray exampleContext(const QString& name)
{
    // The name comes without its suffix, and the environment variable must point at the source
    // root. A file that can't be opened gives an empty array, not a test failure at this point.
    QFile file(qEnvironmentVariable("GUEST_SCREEN_SOURCE_DIR") + "/tests/ui/contexts/" + name + ".json");
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// For contexts used as they are; tests that edit an order parse it themselves and hand the
// AppContext to the same service.
void setContext(const QByteArray& json)
{
    service<ServiceAppContext>().setContext(AppContext::fromJsonText(json));
}

// The order list's line items by their row, leaving out delegates of removed rows on their way out.
QList<QQuickItem*> lineItems()
{
    // The map sorts by row, so the result is in list order whatever order the item tree has, and
    // position i can be compared between two calls.
    QMap<int, QQuickItem*> byRow;
    for (QQuickItem* item : all(QStringLiteral("WidgetOrderItem"))) {
        // The row is read from the item's parent, which carries the delegate's index; a negative
        // index marks a delegate that no longer belongs to a row.
        const int row = item->parentItem()->property("index").toInt();
        if (row >= 0)
            byRow.insert(row, item);
    }
    return byRow.values();
}

// The line must contain an item of that name, since the first match is used directly. The search
// stays inside the one line, so equal names in other lines don't interfere.
QString productText(QQuickItem* line, const QString& objectName)
{
    return testsupport::allIn(line, objectName).value(0)->property("text").toString();
}

// Lets a test poll for the end of a coroutine while it plays the user. A QCoro task starts running
// at once, up to its first suspension, and `finished` is written after the flow has completed, so
// the flag must outlive the flow.
QCoro::Task<> runThenMark(QCoro::Task<> flow, bool* finished)
{
    co_await std::move(flow);
    *finished = true;
}

void closeTopRoute(const QVariant& result)
{
    // The id is taken from the navigator at the moment of the call, so wait for the expected
    // dialog to be on top first; otherwise another route receives the result.
    auto& navigator = service<ToolsNavigator>();
    navigator.popRoute(navigator.topRouteId(), result);
}
} // namespace

class TestHomeScreen : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Set before App::start() so that the size is in place when the window is made. The column
        // test and the fixed tap point count on 1024x768.
        qputenv("GUEST_SCREEN_WINDOW_SIZE", "1024x768");
        // Shortens the time the service icons stay, so the double tap test can watch them vanish
        // within its 2000 ms limit.
        ScreenHomeState::serviceButtonsDuration = 400ms;
        DeploymentSettings deployment;
        // The settingsFlow rows without pairing data expect a PIN dialog, so the deployment is
        // given a PIN.
        deployment.defaultPin = QStringLiteral("2468");
        testsupport::awaitTask(App::start(std::make_shared<ConfigProduct>(deployment), {}));
        QVERIFY(testsupport::rootWindow());
        QVERIFY(QTest::qWaitForWindowExposed(testsupport::rootWindow()));
    }

    // Runs after each test and each data row, also after a failed check has returned early, so a
    // dialog left open can't cover the home screen for the next one.
    void cleanup() { service<ToolsNavigator>().clearBackStack(); }

    // The views go while the application (and its fonts) still exists, as in the program's main.
    void cleanupTestCase() { delete App::engine(); }

    // Runs first: the display starts without pairing and without a context.
    void withoutPairingTheBootstrapOnlyOpensThePairingDialog()
    {
        auto& navigator = service<ToolsNavigator>();
        QTRY_COMPARE(navigator.topComponent(), QStringLiteral("DialogConnect"));
        // Two routes: the home screen at index 0 and the dialog at index 1. Here the dialog can't
        // be cancelled, unlike the one settingsFlow() opens.
        QCOMPARE(navigator.depth(), 2);
        QVERIFY(!navigator.data(navigator.index(1), ToolsNavigator::CancelableRole).toBool());
        QVERIFY(!service<ServiceTerminals>().connectData()); // nothing was asked of the backend
    }

    void withoutContextTheMainLayoutShowsAnEmptyOrder()
    {
        // Holds while no earlier test has set a context, so this test must stay ahead of those
        // that do.
        QVERIFY(!service<ServiceAppContext>().context());
        QVERIFY(shown("HomeScreen_ScaffoldKey"));
        QVERIFY(!isLoaderShown("ScreenHome_idle"));
        QVERIFY(!isLoaderShown("ScreenHome_payment"));
        QCOMPARE(textOf("WidgetOrder_title"), QStringLiteral("ЗАКАЗ"));
        QVERIFY(all("WidgetOrderItem").isEmpty());
        QVERIFY(!shown("WidgetOrder_promotions"));
        QCOMPARE(textOf("WidgetOrderSummary_cost"), QStringLiteral("0 ₽"));
        QCOMPARE(textOf("WidgetOrderSummary_discount"), QStringLiteral("0"));
        QCOMPARE(textOf("WidgetOrderSummary_total"), QStringLiteral("0 ₽"));
    }

    void layerFollowsTheContext_data()
    {
        QTest::addColumn<QByteArray>("context");
        QTest::addColumn<bool>("idle");
        QTest::addColumn<bool>("payment");
        QTest::newRow("order with lines") << exampleContext("order-lines") << false << false;
        QTest::newRow("no order, greeting images")
            << QByteArray(R"({"orderOpened": false, "greetingPromoImages": ["greeting-1.png"]})") << true
            << false;
        QTest::newRow("POS on its payment screen")
            << QByteArray(R"({"orderOpened": true, "currentPosScreen": "OrderPayScreen", "order": {}})")
            << false << true;
        // The closed status decides this row: orderOpened is false as in the idle row, yet the
        // payment layer is expected.
        QTest::newRow("order paid") << QByteArray(R"({"orderOpened": false, "order": {"status": "Closed"}})")
                                    << false << true;
    }
    void layerFollowsTheContext()
    {
        QFETCH(QByteArray, context);
        QFETCH(bool, idle);
        QFETCH(bool, payment);
        setContext(context);
        // Waiting for the idle loader lets the views follow the new context; the two checks after
        // it then read the settled state.
        QTRY_COMPARE(isLoaderShown("ScreenHome_idle"), idle);
        // The main layout gives way to the idle layer alone. In the payment rows it is still
        // expected to be visible.
        QCOMPARE(all("HomeScreen_ScaffoldKey").value(0)->isVisible(), !idle);
        QCOMPARE(isLoaderShown("ScreenHome_payment"), payment);
    }

    void orderPanelShowsTheOrder_data()
    {
        QTest::addColumn<QString>("context");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("lines");
        QTest::addColumn<QString>("cost");
        QTest::addColumn<QString>("discount");
        QTest::addColumn<QString>("pointsSpent");
        QTest::addColumn<QString>("total");
        QTest::addColumn<bool>("tiles");
        QTest::newRow("empty order") << "order-empty"
                                     << "ЗАКАЗ 57" << 0 << "0 ₽"
                                     << "0"
                                     << "0"
                                     << "0 ₽" << false;
        // The cost keeps its fraction, 1234.50 with a no-break space between the thousands, while
        // the total is rounded down to 1234 and is grouped with a dot.
        QTest::newRow("lines, rule down") << "order-lines"
                                          << "ЗАКАЗ 58" << 4 << "1\u00A0234.50 ₽"
                                          << "0"
                                          << "0"
                                          << "1.234 ₽" << true;
        // Without rounding the total is 1500 - 150 - 100.50 = 1249.50, and the fraction stays.
        QTest::newRow("discount and points, rule none") << "order-discount-points"
                                                        << "ЗАКАЗ 59" << 3 << "1\u00A0500 ₽"
                                                        << "—150"
                                                        << "100.50"
                                                        << "1\u00A0249.50 ₽" << true;
    }
    void orderPanelShowsTheOrder()
    {
        QFETCH(QString, context);
        setContext(exampleContext(context));
        QTEST(textOf("WidgetOrder_title"), "title");
        QFETCH(int, lines);
        QQuickItem* list = shown("WidgetOrder_list");
        QVERIFY(list);
        // The list fills through its model, so its count is polled before the summary is read.
        QTRY_COMPARE(list->property("count").toInt(), lines);
        QTEST(textOf("WidgetOrderSummary_cost"), "cost");
        // The counters run from the previous order's values for two seconds.
        QFETCH(QString, total);
        QTRY_COMPARE_WITH_TIMEOUT(textOf("WidgetOrderSummary_total"), total, 4000);
        QFETCH(QString, discount);
        QTRY_COMPARE_WITH_TIMEOUT(textOf("WidgetOrderSummary_discount"), discount, 4000);
        // Compared without waiting, unlike the total and the discount, which count up or down to
        // their values.
        QTEST(textOf("WidgetOrderSummary_pointsSpent"), "pointsSpent");
        QTEST(shown("WidgetOrder_promotions") != nullptr, "tiles");
    }

    // A total too long for its row shrinks into the room beside its label instead of running over it.
    void hugeTotalStaysBesideItsLabel()
    {
        AppContext context = AppContext::fromJsonText(exampleContext("order-lines"));
        OrderItem line = context.order->orderItems.first();
        // With one line left and its modifiers cleared, the total follows from this cost alone:
        // twelve nines, shown in four dotted groups.
        line.primary.cost = Decimal::parse("999999999999");
        line.primary.modifiers.clear();
        line.modifiers.clear();
        context.order->orderItems = {line};
        service<ServiceAppContext>().setContext(context);
        QTRY_COMPARE_WITH_TIMEOUT(
            textOf("WidgetOrderSummary_total"), QStringLiteral("999.999.999.999 ₽"), 4000);
        QQuickItem* total = shown("WidgetOrderSummary_total");
        QQuickItem* label = shown("WidgetOrderSummary_totalLabel");
        QVERIFY(total && label);
        const qreal labelRight = label->mapToScene({label->width(), 0}).x();
        // The text stands at the right end of its item, so its left edge is the width minus the
        // drawn width. In an item 300 wide with 200 of text it starts at 100, and that point is
        // mapped to the scene to compare it with the label.
        const qreal textLeft
            = total->mapToScene({total->width() - total->property("contentWidth").toReal(), 0}).x();
        QVERIFY2(textLeft > labelRight, qPrintable(QStringLiteral("%1 <= %2").arg(textLeft).arg(labelRight)));
    }

    // The points tile's number reads well on its highlighted colour in every preset (4.5:1).
    void pointsTileIsReadable_data()
    {
        QTest::addColumn<QString>("preset");
        for (const char* preset : {"basic", "classic", "modern"})
            QTest::newRow(preset) << QString::fromLatin1(preset);
    }
    void pointsTileIsReadable()
    {
        QFETCH(QString, preset);
        service<ServiceOrvaneDesign>().setDesignConfigType(preset);
        // A failed check returns from the function at once; the guard still drops the preset then,
        // so later tests don't run in its colours.
        const auto restore
            = qScopeGuard([] { service<ServiceOrvaneDesign>().setDesignConfigType(std::nullopt); });
        setContext(exampleContext("order-discount-points"));
        QQuickItem* tile = shown("WidgetOrder_bonuses");
        QQuickItem* points = shown("WidgetOrder_pointsEarned");
        QVERIFY(tile && points);
        const QColor background = tile->property("color").value<QColor>();
        const QColor text = points->property("color").value<QColor>();
        QVERIFY2(readable::contrastRatio(text, background) >= 4.5,
            qPrintable(QStringLiteral("%1 on %2").arg(text.name(), background.name())));
    }

    // A new context changes the list in place: lines that stay keep their delegates, a changed line shows
    // its new values in its own delegate, and a cancelled first line and a new last one leave the others
    // in order.
    void orderLinesChangeInPlace()
    {
        AppContext context = AppContext::fromJsonText(exampleContext("order-lines"));
        service<ServiceAppContext>().setContext(context);
        QTRY_COMPARE(lineItems().size(), 4);
        const QList<QQuickItem*> before = lineItems();
        // Tracked with a QPointer because this delegate is to be destroyed: the pointer turns null
        // then, while the raw one in `before` must not be used any more.
        const QPointer<QQuickItem> cancelled = before[0];

        context.order->orderItems[2].primary.quantity = Decimal::parse("1.5");
        service<ServiceAppContext>().setContext(context);
        // Compares item pointers: equal lists mean that no delegate was recreated or moved for the
        // changed quantity.
        QCOMPARE(lineItems(), before);
        QCOMPARE(productText(before[2], "WidgetOrderProduct_quantity"), QStringLiteral("1.50"));

        const OrderItem added = teaLine();
        context.order->orderItems.removeFirst();
        context.order->orderItems.append(added);
        service<ServiceAppContext>().setContext(context);
        // The count is four before and after the change, so it proves little alone; the wait for
        // the cancelled delegate's end completes it.
        QTRY_COMPARE(lineItems().size(), 4);
        QTRY_VERIFY(!cancelled); // the cancelled line's delegate went
        const QList<QQuickItem*> after = lineItems();
        QCOMPARE(after.mid(0, 3), before.mid(1, 3));
        QCOMPARE(productText(after[3], "WidgetOrderProduct_name"), QStringLiteral("ЧАЙ"));
        QCOMPARE(productText(after[0], "WidgetOrderProduct_name"),
            QStringLiteral("ПИЦЦА «ЧЕТЫРЕ СЫРА», ПОЛОВИНА"));
    }

    // After every new context the list runs to its newest line, also when that line is added in place
    // below lines that stay.
    void listRunsToTheNewestLine()
    {
        AppContext context = AppContext::fromJsonText(exampleContext("order-lines"));
        const QList<OrderItem> four = context.order->orderItems;
        // Seven more copies of the four lines make 4 + 7 * 4 = 32, enough to overflow the view.
        for (int copy = 1; copy < 8; ++copy)
            context.order->orderItems += four;
        service<ServiceAppContext>().setContext(context);
        QQuickItem* list = shown("WidgetOrder_list");
        QTRY_COMPARE(list->property("count").toInt(), 32);
        QTRY_VERIFY(list->property("atYEnd").toBool());
        // Shows that the list really scrolled: a list that fits its view is at its beginning and
        // its end at once.
        QVERIFY(!list->property("atYBeginning").toBool());

        const OrderItem added = teaLine();
        context.order->orderItems.append(added);
        service<ServiceAppContext>().setContext(context);
        QTRY_COMPARE(list->property("count").toInt(), 33);
        // Made once the list runs down to it.
        QTRY_COMPARE(productText(lineItems().constLast(), "WidgetOrderProduct_name"), QStringLiteral("ЧАЙ"));
        // The position is measured after the movement has stopped, since the delegate's place in
        // the view changes while the list scrolls.
        QTRY_VERIFY(list->property("atYEnd").toBool() && !list->property("moving").toBool());
        QQuickItem* newest = lineItems().constLast();
        // In the list's own coordinates the visible part runs from 0 to its height. The half pixel
        // below allows for fractional layout.
        const QRectF inList = newest->mapRectToItem(list, newest->boundingRect());
        QVERIFY2(inList.top() >= 0 && inList.bottom() <= list->height() + 0.5,
            qPrintable(
                QStringLiteral("%1..%2 of %3").arg(inList.top()).arg(inList.bottom()).arg(list->height())));
    }

    void everyPriceEndsOnOneLine()
    {
        setContext(exampleContext("order-lines"));
        QTRY_COMPARE(shown("WidgetOrder_list")->property("count").toInt(), 4);
        QList<QQuickItem*> prices = all("WidgetOrderProduct_price") + all("WidgetOrderModifier_price");
        // Hidden price items would distort the comparison, for instance those of modifiers without
        // a price.
        prices.removeIf([](QQuickItem* item) { return !item->isVisible(); });
        QVERIFY(prices.size() >= 3); // the lines in view: products and priced modifiers
        // The right edge of the first price is the reference. Equal widths and equal right edges
        // together put all prices in one column.
        const QPointF firstEnd = prices.first()->mapToScene({prices.first()->width(), 0});
        for (QQuickItem* price : prices) {
            QCOMPARE(price->width(), prices.first()->width());
            QCOMPARE(price->mapToScene({price->width(), 0}).x(), firstEnd.x());
            // The implicit width is what the text needs; more than the item's width would mean a
            // price that is cut or runs over.
            QVERIFY2(price->property("implicitWidth").toReal() <= price->width() + 0.5,
                qPrintable(price->property("text").toString()));
        }
    }

    void columnsFollowTheScreenShape_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<double>("leftShare");
        // The share comes from 540 of 1024 pixels. At 1920 it gives 1012.5, which std::round takes
        // up to 1013; the square window halves 768 to 384.
        QTest::newRow("4:3") << QSize(1024, 768) << 540.0 / 1024;
        QTest::newRow("wide") << QSize(1920, 1080) << 540.0 / 1024;
        QTest::newRow("square") << QSize(768, 768) << 0.5;
    }
    void columnsFollowTheScreenShape()
    {
        QFETCH(QSize, size);
        QFETCH(double, leftShare);
        setContext(exampleContext("order-lines"));
        testsupport::rootWindow()->resize(size);
        QQuickItem* left = all("ScreenHome_left").value(0);
        QQuickItem* order = all("ScreenHome_order").value(0);
        // The two columns together fill the window without a gap, which also shows that the resize
        // has reached the layout.
        QTRY_COMPARE(left->width() + order->width(), double(size.width()));
        QTRY_COMPARE(left->width(), std::round(size.width() * leftShare));
        // Back to the starting size, as later tests tap at fixed coordinates.
        testsupport::rootWindow()->resize(1024, 768);
        QTRY_COMPARE(left->width(), 540.0);
    }

    void doubleTapShowsTheServiceIconsForAWhile_data()
    {
        QTest::addColumn<QString>("where");
        QTest::newRow("on the guest column") << QString();
        // The list takes presses itself (it scrolls); the double tap must still be seen there.
        QTest::newRow("on the order lines") << QStringLiteral("WidgetOrder_list");
    }

    void doubleTapShowsTheServiceIconsForAWhile()
    {
        QFETCH(QString, where);
        setContext(exampleContext("order-lines"));
        ScreenHomeState* state = testsupport::homeState();
        QVERIFY(state);
        QTRY_VERIFY(shown("HomeScreen_ScaffoldKey"));
        QVERIFY(!shown("WidgetOrder_settings"));
        QTRY_VERIFY(where.isEmpty() || shown(where));
        // Without an item name the tap goes to (300, 400), inside the guest column, which is 540
        // wide at this window size.
        const QPoint point = where.isEmpty() ? QPoint(300, 400) : testsupport::centreOf(shown(where));

        // Two single taps apart are not a double tap.
        testsupport::tapAt(point);
        testsupport::tapAt(point);
        QTest::qWait(100);
        QVERIFY(!state->showServiceButtons());

        testsupport::doubleTapAt(point);
        QTRY_VERIFY(shown("WidgetOrder_settings"));
        QVERIFY(shown("WidgetOrder_debug"));
        QTRY_VERIFY_WITH_TIMEOUT(!shown("WidgetOrder_settings"), 2000); // hidden by the timer

        // A second double tap while the icons are up hides them early. It must also stop the
        // timer, so that no old timeout cuts short a later showing.
        testsupport::doubleTapAt(point);
        QTRY_VERIFY(state->showServiceButtons());
        testsupport::doubleTapAt(point);
        QTRY_VERIFY(!state->showServiceButtons());
        QVERIFY(!state->isHideTimerActive());
        QVERIFY(!shown("WidgetOrder_settings"));
    }

    void settingsFlow_data()
    {
        QTest::addColumn<bool>("emptyPin");
        QTest::addColumn<QVariant>("pinResult"); // invalid: no PIN dialog expected
        QTest::addColumn<bool>("opensPairing");
        QTest::newRow("empty PIN skips the PIN dialog") << true << QVariant() << true;
        QTest::newRow("right PIN") << false << QVariant(QStringLiteral("true")) << true;
        // The boolean true is not the string "true" of the row above: a dialog that was merely
        // closed must not open the settings.
        QTest::newRow("PIN dialog closed") << false << QVariant(true) << false;
        // A null pointer variant is valid but null. It keeps "dialog without result" apart from
        // the invalid variant, which stands for no dialog at all.
        QTest::newRow("PIN dialog without result") << false << QVariant::fromValue(nullptr) << false;
    }
    void settingsFlow()
    {
        QFETCH(bool, emptyPin);
        QFETCH(QVariant, pinResult);
        QFETCH(bool, opensPairing);
        auto& terminals = service<ServiceTerminals>();
        std::optional<ConnectResponse> connect;
        // Rows with a PIN dialog leave `connect` empty, so the service holds no pairing data for
        // them.
        if (emptyPin) {
            connect.emplace();
            connect->config.data
                = TerminalConfigData{.sessionTimeoutMinutes = std::nullopt, .settingsPin = QString()};
        }
        terminals.setData(connect);
        auto& navigator = service<ToolsNavigator>();
        bool finished = false;
        // The flow runs up to its first dialog within this call. The task is kept in a variable
        // while the test answers the dialogs.
        auto running = runThenMark(testsupport::homeState()->settingsFlow(), &finished);
        if (pinResult.isValid()) {
            QTRY_COMPARE(navigator.topComponent(), QStringLiteral("DialogSettingsPin"));
            // The null marker of the data row is turned into an invalid variant, the form in which
            // a route closes without a result.
            closeTopRoute(pinResult.isNull() ? QVariant() : pinResult);
        }
        if (opensPairing) {
            QTRY_COMPARE(navigator.topComponent(), QStringLiteral("DialogConnect"));
            // The dialog is the last route, at index depth - 1. Opened from the settings it can be
            // cancelled, as the display already has a screen to return to.
            QVERIFY(navigator.data(navigator.index(navigator.depth() - 1), ToolsNavigator::CancelableRole)
                        .toBool());
            closeTopRoute(true);
        }
        // Where no pairing is expected the flow has to end by itself; a further dialog would keep
        // it waiting or leave the depth above 1.
        QTRY_VERIFY(finished);
        QCOMPARE(navigator.depth(), 1);
        // Removes the pairing data of this row, so the service is unpaired again for whatever runs
        // next.
        terminals.setData(std::nullopt);
    }
};

GS_GUI_TEST_MAIN(TestHomeScreen)
#include "tst_home_screen.moc"
