#include "App.h"
#include "AppContext.h"
#include "AsyncTest.h"
#include "Config.h"
#include "Events.h"
#include "ImageCacheManager.h"
#include "ServiceAppContext.h"
#include "ServiceDisplayScale.h"
#include "ServiceOrvaneDesign.h"
#include "ServiceRegistry.h"
#include "SimulatorProcess.h"
#include "TestMain.h"
#include "ToolsEventBus.h"
#include "ViewProbe.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(GuestScreenPlugin)

namespace {
// The left column of the home screen at the size it has on a screen of the window's size: the guest
// panel's place above, the promotions bar below.
constexpr auto harness = R"(
import QtQuick
import QtQuick.Window
import GuestScreen
import GuestScreen.Services

Window {
    id: window
    property var promotions: []
    property var recommendations: []
    color: Design.configSwitch(Design.basic.colorPlainFFFFFF, Design.classic.colorBasic080808, Design.modern.colorGeneralFF6060)

    Rectangle {
        id: column
        width: window.width * (DisplayScale.isWideScreen ? 540 / 1024 : 0.5)
        height: window.height
        color: Design.configSwitch(Design.basic.colorBasicF8F8F8, Design.classic.colorBasicF8F8F8, Design.modern.colorBasicF0F0F0)

        Rectangle {
            x: Scaling.w(20)
            y: Scaling.h(20)
            width: column.width - 2 * Scaling.w(20)
            height: Scaling.h(208)
            radius: 10
            color: Design.configSwitch(Design.basic.colorPlainFFFFFF, Design.classic.colorPlain000000, Design.modern.colorPlain000000)
        }

        WidgetPromoBar {
            objectName: "bar"
            y: Scaling.h(20 + 208 + 20)
            width: column.width
            height: column.height - y - Scaling.h(20)
            promotions: window.promotions
            recommendations: window.recommendations
        }
    }
}
)";

QByteArray readContext(const QString& name)
{
    QFile file(qEnvironmentVariable("GUEST_SCREEN_SOURCE_DIR") + "/tests/ui/contexts/" + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing example context %s", qPrintable(name));
    return file.readAll();
}

// Items of that name that are drawn and lie (at least partly) inside the bar: the carousel keeps the
// pages beside the one shown ready, outside the bar's clip.
QList<QQuickItem*> shown(QQuickWindow* window, const QString& objectName)
{
    QQuickItem* bar = testsupport::newestIn(window->contentItem(), QStringLiteral("bar"));
    const QRectF clip = bar ? bar->mapRectToScene(QRectF(0, 0, bar->width(), bar->height()))
                            : QRectF(0, 0, window->width(), window->height());
    QList<QQuickItem*> found = testsupport::allIn(window->contentItem(), objectName);
    found.removeIf([&clip](QQuickItem* item) {
        if (!item->isVisible() || item->width() <= 0)
            return true;
        for (QQuickItem* up = item; up; up = up->parentItem()) {
            if (up->opacity() == 0)
                return true;
        }
        const QRectF scene = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        return !scene.intersects(clip.adjusted(1, 1, -1, -1));
    });
    return found;
}
} // namespace

class TestPromoBarView : public QObject {
    Q_OBJECT

    // Only the pictures are needed: plain HTTP, no broker.
    testsupport::SimulatorProcess _sim{
        testsupport::SimulatorProcess::Options{.tls = false, .extraArguments = {}, .broker = false}};
    std::unique_ptr<QQuickWindow> _window;
    // The lists the bar was shown with.
    QVariantList _promotions;
    QVariantList _recommendations;

    // Shows the bar with the promotions and recommendations of an example context, as the display
    // context hands them to QML (its JSON form), its pictures served by the simulator.
    QQuickItem* show(const QString& contextName, QSize size = {1024, 768})
    {
        return showText(readContext(contextName), size);
    }

    QQuickItem* showText(QByteArray text, QSize size = {1024, 768})
    {
        text.replace("{sim}", _sim.httpUrl().toString().toUtf8());
        const AppContext context = AppContext::fromJsonText(text);
        service<ServiceAppContext>().setContext(context);
        const QJsonObject loyalty = QJsonDocument::fromJson(json::dump(context.toJson()).toUtf8())
                                        .object()
                                        .value("order")
                                        .toObject()
                                        .value("loyalty")
                                        .toObject();
        QVariantList& promotions = _promotions;
        promotions.clear();
        for (const Promotion& promotion : service<ServiceAppContext>().getPromotions())
            promotions
                << QJsonDocument::fromJson(json::dump(promotion.toJson()).toUtf8()).object().toVariantMap();

        _window.reset();
        service<ServiceDisplayScale>().init(QSizeF(size), 1.0);
        QQmlComponent component(App::engine());
        component.setData(harness, QUrl("qrc:/qt/qml/GuestScreen/PromoBarHarness.qml"));
        if (!component.isReady()) {
            qWarning() << component.errors();
            return nullptr;
        }
        _recommendations = loyalty.value("recommendations").toArray().toVariantList();
        QObject* created = component.createWithInitialProperties({{"width", size.width()},
            {"height", size.height()}, {"promotions", promotions}, {"recommendations", _recommendations}});
        _window.reset(qobject_cast<QQuickWindow*>(created));
        if (!_window)
            return nullptr;
        _window->show();
        if (!QTest::qWaitForWindowExposed(_window.get()))
            return nullptr;
        return testsupport::newestIn(_window->contentItem(), QStringLiteral("bar"));
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(_sim.start(&error), qPrintable(error));
        qputenv("GUEST_SCREEN_WINDOW_SIZE", "1024x768");
        testsupport::awaitTask(App::start(std::make_shared<ConfigProduct>(DeploymentSettings{}), {}));
    }

    void cleanup()
    {
        _window.reset();
        service<ServiceOrvaneDesign>().setDesignConfigType(std::nullopt);
    }

    // As the application does: the engine goes before the application object, while its image loader can
    // still stop.
    void cleanupTestCase() { delete App::engine(); }

    void fiveDishesAndTwoPromotionsShowFourDots_data()
    {
        QTest::addColumn<QString>("preset");
        for (const char* preset : {"basic", "classic", "modern"})
            QTest::newRow(preset) << QString::fromLatin1(preset);
    }
    void fiveDishesAndTwoPromotionsShowFourDots()
    {
        QFETCH(QString, preset);
        service<ServiceOrvaneDesign>().setDesignConfigType(preset);
        QQuickItem* bar = show("order-promotions.json");
        QVERIFY(bar);
        QCOMPARE(bar->property("pageCount").toInt(), 4);
        QCOMPARE(bar->property("currentIndex").toInt(), 0);
        QCOMPARE(shown(_window.get(), "WidgetSliderIndicator_dots").size(), 1);
        QVERIFY(shown(_window.get(), "WidgetSliderIndicator_counter").isEmpty());
        // The first page: four dishes whose names share one font size.
        QTRY_COMPARE(shown(_window.get(), "WidgetRecommendation_name").size(), 4);
        QSet<int> sizes;
        for (QQuickItem* name : shown(_window.get(), "WidgetRecommendation_name"))
            sizes.insert(name->property("font").value<QFont>().pixelSize());
        QCOMPARE(sizes.size(), 1);
        // The dish without a photo shows the placeholder, the three others their photos.
        QTRY_COMPARE(shown(_window.get(), "WidgetRecommendation_placeholder").size(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(shown(_window.get(), "WidgetRecommendation_image").size(), 3, 10000);
        // Dish photos and promotion banners (loaded ahead) share the one picture cache on disk.
        for (const char* path : {"/images/dishes/dish-1.jpg", "/images/promos/promo-1.jpg"}) {
            const QString url = _sim.httpUrl().toString() + QString::fromLatin1(path);
            QTRY_VERIFY2(QDir(ImageCacheManager::defaultDirectory())
                             .exists(QString::fromLatin1(
                                 QCryptographicHash::hash(url.toUtf8(), QCryptographicHash::Sha256).toHex())),
                qPrintable(url));
        }
    }

    // The square screen's narrow column: a page of dishes takes the bar's height, so the cards fill the
    // width of their cells instead of shrinking to the square's height.
    void dishCardsFillTheirCellsOnTheSquareScreen()
    {
        QQuickItem* bar = show("order-promotions.json", {768, 768});
        QVERIFY(bar);
        const double cellWidth = (bar->property("pageSide").toDouble() - 10) / 2;
        QTRY_COMPARE(shown(_window.get(), "WidgetRecommendation_card").size(), 4);
        for (QQuickItem* card : shown(_window.get(), "WidgetRecommendation_card"))
            QVERIFY2(card->width() >= cellWidth - 1, qPrintable(QString::number(card->width())));
    }

    void sevenPagesShowACounter()
    {
        QQuickItem* bar = show("order-many-promotions.json");
        QVERIFY(bar);
        QCOMPARE(bar->property("pageCount").toInt(), 7);
        const QList<QQuickItem*> counter = shown(_window.get(), "WidgetSliderIndicator_counter");
        QCOMPARE(counter.size(), 1);
        QCOMPARE(counter.first()->parentItem()->property("counterText").toString(), QStringLiteral("1 / 7"));
        QTRY_COMPARE_WITH_TIMEOUT(shown(_window.get(), "WidgetPromo_image").size(), 1, 10000);
    }

    // The pages beside the one shown, at rest, a fraction of a pixel off, or turning in frame by frame,
    // leave nothing outside the bar: their rounded corners, drawn outside the region a frame repaints,
    // left trails on the order panel beside it.
    void nothingIsDrawnBesideTheBar_data()
    {
        QTest::addColumn<QString>("preset");
        QTest::addColumn<qreal>("pageShare"); // of a page width the strip is moved by, in ten frames
        for (const char* preset : {"basic", "classic", "modern"}) {
            QTest::addRow("%s, at rest", preset) << QString::fromLatin1(preset) << 0.0;
            QTest::addRow("%s, a fraction off", preset) << QString::fromLatin1(preset) << -0.0005;
            QTest::addRow("%s, turning", preset) << QString::fromLatin1(preset) << 0.5;
        }
    }
    void nothingIsDrawnBesideTheBar()
    {
        QFETCH(QString, preset);
        QFETCH(qreal, pageShare);
        service<ServiceOrvaneDesign>().setDesignConfigType(preset);
        QQuickItem* bar = show("order-promotions.json");
        QVERIFY(bar);
        QTRY_COMPARE_WITH_TIMEOUT(shown(_window.get(), "WidgetRecommendation_image").size(), 3, 10000);
        QQuickItem* pager = testsupport::newestIn(bar, QStringLiteral("keyPager"));
        QVERIFY(pager);
        const qreal start = pager->property("contentX").toReal();
        for (int step = 1; step <= 10; ++step) {
            pager->setProperty("contentX", start + pageShare * pager->width() * step / 10);
            QTest::qWait(30);
        }

        const QImage frame = _window->grabWindow();
        const QRgb background = _window->color().rgb();
        const int firstBeside = qCeil(bar->parentItem()->width()) + 1; // past the column holding the bar
        for (int y = 0; y < frame.height(); ++y) {
            for (int x = firstBeside; x < frame.width(); ++x) {
                if (frame.pixel(x, y) != background)
                    QFAIL(qPrintable(QStringLiteral("drawn beside the bar at %1,%2").arg(x).arg(y)));
            }
        }
    }

    // Every turn moves one page on; a page chosen by hand stays its 6 s too (the timer restarts).
    void barTurnsByItself()
    {
        QQuickItem* bar = show("order-promotions.json");
        QVERIFY(bar);
        auto* timer = bar->findChild<QObject*>("WidgetPromoBar_timer");
        QVERIFY(timer);
        QCOMPARE(timer->property("interval").toInt(), 6000);
        // Longer than a turn's 500 ms: a tick never lands in the middle of the previous turn (on a busy
        // machine such ticks could hold the strip between two pages for seconds).
        timer->setProperty("interval", 800);
        QTRY_COMPARE_WITH_TIMEOUT(bar->property("currentIndex").toInt(), 1, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(bar->property("currentIndex").toInt(), 2, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(bar->property("currentIndex").toInt(), 0, 8000);
    }

    // A promotion added at the end leaves the page shown where it is, with the very cards it had: its
    // delegate is kept, nothing is built or asked for again.
    void newPromotionKeepsThePageShown()
    {
        QQuickItem* bar = show("order-promotions.json");
        QVERIFY(bar);
        QTRY_COMPARE_WITH_TIMEOUT(shown(_window.get(), "WidgetRecommendation_image").size(), 3, 10000);
        QList<QPointer<QQuickItem>> cards;
        for (QQuickItem* card : shown(_window.get(), "WidgetRecommendation_card"))
            cards << card;
        QCOMPARE(cards.size(), 4);
        const qsizetype photoRequests = _sim.requests("/images/dishes/{name}").size();

        _window->setProperty("promotions",
            _promotions
                + QVariantList{QVariantMap{{"name", "Новая акция"}, {"tags", QVariantList{}},
                    {"imageUrl", _sim.httpUrl().toString() + "/images/promos/promo-3.jpg"}}});
        QCOMPARE(bar->property("pageCount").toInt(), 5);
        QTest::qWait(300);
        QCOMPARE(bar->property("currentIndex").toInt(), 0);
        QList<QPointer<QQuickItem>> after;
        for (QQuickItem* card : shown(_window.get(), "WidgetRecommendation_card"))
            after << card;
        QCOMPARE(after, cards);
        QCOMPARE(_sim.requests("/images/dishes/{name}").size(), photoRequests);
    }

    // A dish photo that failed is not asked for again when the bar's cards are given their dishes
    // anew: the card shows the placeholder at once.
    void failedDishPhotoIsNotAskedForAgain()
    {
        QByteArray text = readContext("order-promotions.json");
        text.replace("images/dishes/dish-2.jpg", "images/dishes/absent.png");
        QQuickItem* bar = showText(text);
        QVERIFY(bar);
        // The dish without an address and the one whose photo is missing.
        QTRY_COMPARE_WITH_TIMEOUT(shown(_window.get(), "WidgetRecommendation_placeholder").size(), 2, 10000);
        QTest::qWait(300);
        const qsizetype requests = _sim.requests("/images/dishes/absent.png").size();
        QVERIFY(requests >= 1);

        const auto namesShown = [this] {
            QStringList names;
            for (QQuickItem* name : shown(_window.get(), "WidgetRecommendation_name"))
                names << name->property("text").toString();
            names.sort();
            return names;
        };
        const QStringList before = namesShown();
        QVariantList reordered = _recommendations;
        std::reverse(reordered.begin(), reordered.end());
        _window->setProperty("recommendations", reordered);
        QTRY_VERIFY(namesShown() != before);
        QTest::qWait(500);
        QCOMPARE(shown(_window.get(), "WidgetRecommendation_placeholder").size(), 2);
        QCOMPARE(_sim.requests("/images/dishes/absent.png").size(), requests);
    }

    // A promotion whose picture fails is recorded once as broken and announced, so it leaves the bar; a
    // second promotion with the same address adds nothing.
    void brokenPromotionImageLeavesTheBar()
    {
        QByteArray text = readContext("order-promotions.json");
        text.replace("images/promos/promo-2.jpg", "images/dishes/not-an-image.png");
        const QByteArray brokenPromotion
            = R"({"name": "Тот же адрес", "tags": [], "imageUrl": "{sim}/images/dishes/not-an-image.png"})";
        text.replace(R"("promotions": [)", R"("promotions": [)" + brokenPromotion + ",");
        const QString broken = _sim.httpUrl().toString() + "/images/dishes/not-an-image.png";
        int announced = 0;
        EventBusSubscription subscription = service<ToolsEventBus>().subscribe<EventAppContextChanged>(
            [&](const EventAppContextChanged&) { ++announced; });
        QQuickItem* bar = showText(text);
        QVERIFY(bar);
        announced = 0;
        QCOMPARE(bar->property("pageCount").toInt(), 5);
        bar->findChild<QObject*>("WidgetPromoBar_timer")->setProperty("interval", 700);
        QTRY_VERIFY_WITH_TIMEOUT(service<ServiceAppContext>().brokenImageUrls().contains(broken), 10000);
        QTRY_COMPARE(announced, 1);
        QTRY_VERIFY_WITH_TIMEOUT(bar->property("currentIndex").toInt() == 4, 15000);
        QTest::qWait(500);
        QCOMPARE(service<ServiceAppContext>().brokenImageUrls().count(broken), 1);
        QCOMPARE(announced, 1);
        const QList<Promotion> left = service<ServiceAppContext>().getPromotions();
        QCOMPARE(left.size(), 1);
        QVERIFY(left.first().imageUrl.endsWith("promo-1.jpg"));
    }
};

GS_TEST_MAIN_WITH(QGuiApplication, TestPromoBarView)
#include "tst_promo_bar_view.moc"
