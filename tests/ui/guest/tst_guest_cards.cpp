/*
 * Checks the guest-facing cards, the barcode widget, the avatar, the payment dialog and the idle
 * carousel inside the running application, with pictures served by a local simulator process. A
 * test builds a view from a line of QML, lays it over the home screen, feeds it an example context
 * or single properties, and then reads child items by object name. Barcodes are judged by what a
 * reader decodes from a grab of the window, so the drawing itself is tested. The simulator starts
 * before the application, and the views made by a test are destroyed in cleanup(), before the
 * engine goes.
 */
#include "App.h"
#include "AppContext.h"
#include "AsyncTest.h"
#include "BarcodeReading.h"
#include "Config.h"
#include "ImageCacheManager.h"
#include "LogProbe.h"
#include "Logger.h"
#include "ServiceAppContext.h"
#include "ServiceRegistry.h"
#include "SimulatorProcess.h"
#include "TestMain.h"
#include "ViewProbe.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(GuestScreenPlugin)

namespace {
// The origin the example contexts give their pictures; the simulator serves them.
// Example contexts name the simulator's pictures as "{sim}/images/...".
const QString simPlaceholder = QStringLiteral("{sim}");

using testsupport::rootWindow;

// The first match below the item, or null when there is none. Hidden items are found too, which
// the tests need when they assert that a part is not visible.
QQuickItem* child(QQuickItem* item, const QString& objectName)
{
    return testsupport::allIn(item, objectName).value(0);
}

// A missing item yields a marker text with its name instead of a crash, so a failed comparison
// tells which item was absent.
QString textOf(QQuickItem* root, const QString& objectName)
{
    QQuickItem* item = child(root, objectName);
    return item ? item->property("text").toString() : QStringLiteral("<missing %1>").arg(objectName);
}

// The log keeps growing over the run, so a test that expects a new line compares the count with
// one taken earlier.
qsizetype loggedLines(const QString& containing)
{
    return testsupport::loggedLines(containing).size();
}

// What is drawn in the item's area of the window, on white.
QImage picture(QQuickItem* item, int margin = 0)
{
    const QRectF area = item->mapRectToScene(
        QRectF(-margin, -margin, item->width() + 2 * margin, item->height() + 2 * margin));
    const QImage window = rootWindow()->grabWindow();
    // The grab is in device pixels while the item's area is in logical ones. At a ratio of 2, a
    // 300x300 barcode placed at 20,20 is cut out at 40,40 with a size of 600x600.
    const qreal ratio = window.devicePixelRatio();
    return testsupport::onWhite(
        window.copy(QRectF(area.topLeft() * ratio, area.size() * ratio).toRect()), 20);
}
} // namespace

class TestGuestCards : public QObject {
    Q_OBJECT

    testsupport::SimulatorProcess _sim{
        testsupport::SimulatorProcess::Options{.tls = false, .extraArguments = {}, .broker = false}};
    // Owns the views that place() made, so the raw pointers it returns stay valid until cleanup()
    // clears this list.
    std::vector<std::unique_ptr<QObject>> _created;

    // An example context of tests/ui/contexts as the views get it: the record's JSON, pictures on the
    // simulator.
    QVariant exampleContext(const QString& name)
    {
        // The environment variable must point to the source tree. If the file cannot be opened the
        // result is an invalid QVariant, which reads as an empty map, and the test then fails on
        // its comparisons.
        QFile file(qEnvironmentVariable("GUEST_SCREEN_SOURCE_DIR") + QStringLiteral("/tests/ui/contexts/")
            + name + QStringLiteral(".json"));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const QByteArray text
            = QString::fromUtf8(file.readAll()).replace(simPlaceholder, _sim.httpUrl().toString()).toUtf8();
        // The text goes through AppContext and back to JSON, so the views receive the record as
        // the application serializes it and not the raw file.
        const AppContext context = AppContext::fromJsonText(text);
        return QJsonDocument::fromJson(QByteArray::fromStdString(context.toJson().dump())).toVariant();
    }

    // A view of the module made from QML text, placed in the window at the given size.
    QQuickItem* place(const QByteArray& qml, QSizeF size)
    {
        QQmlComponent component(App::engine());
        // The URL places the probe beside the module's own views, so its types and relative paths
        // resolve as they do there.
        component.setData("import QtQuick\nimport GuestScreen\n" + qml,
            QUrl(QStringLiteral("qrc:/qt/qml/GuestScreen/GuestCardsProbe.qml")));
        std::unique_ptr<QObject> created(component.create());
        if (!created) {
            qWarning() << component.errorString();
            return nullptr;
        }
        auto* item = qobject_cast<QQuickItem*>(created.get());
        item->setParentItem(rootWindow()->contentItem());
        item->setPosition(QPointF(20, 20));
        item->setSize(size);
        // Lifts the view above the home screen, which would otherwise cover it in the window
        // grabs. Views placed in the same test share the position and z, so the later one is drawn
        // on top.
        item->setZ(1000);
        _created.push_back(std::move(created));
        return item;
    }

private slots:
    void initTestCase()
    {
        QString error;
        // The simulator has to run first: exampleContext() writes its URL into the contexts, and
        // the pictures are loaded from it.
        QVERIFY2(_sim.start(&error), qPrintable(error));
        qputenv("GUEST_SCREEN_WINDOW_SIZE", "1024x768");
        testsupport::awaitTask(App::start(std::make_shared<ConfigProduct>(DeploymentSettings{}), {}));
        QVERIFY(rootWindow());
        QVERIFY(QTest::qWaitForWindowExposed(rootWindow()));
    }

    void cleanup() { _created.clear(); }

    // As the application does: the engine goes before the application object, while its image loader can
    // still stop.
    void cleanupTestCase() { delete App::engine(); }

    // The anonymous card greets, highlights the numbers of the invitation and offers the QR code of
    // anonymousQrData.
    void anonymousCard()
    {
        const QVariant context = exampleContext(QStringLiteral("guest-anonymous"));
        const QVariantMap loyalty = context.toMap()["order"].toMap()["loyalty"].toMap();
        QQuickItem* card = place("WidgetAnonym {}", QSizeF(472, 208));
        QVERIFY(card);
        card->setProperty("context", context);
        QCOMPARE(card->implicitHeight(), 208.0);
        QCOMPARE(textOf(card, "WidgetAnonym_greeting"), QStringLiteral("КОПИТЕ БАЛЛЫ С КАЖДОГО ЗАКАЗА"));
        const QString loyaltyText = textOf(card, "WidgetAnonym_loyalty");
        // Builds the rich text run expected for a piece of the invitation, using the card's own
        // colour property, so the test does not depend on the colour values of a theme.
        const auto span = [&](const char* colorProperty, const QString& text) {
            return QStringLiteral("<font color=\"%1\">%2</font>")
                .arg(card->property(colorProperty).value<QColor>().name(), text);
        };
        // Numbers must carry the highlight colour and the words between them the plain one. The
        // trailing space in the last piece shows that spaces belong to the plain run.
        QVERIFY2(loyaltyText.contains(span("highlightColor", QStringLiteral("150")))
                && loyaltyText.contains(span("highlightColor", QStringLiteral("1000")))
                && loyaltyText.contains(span("textColor", QStringLiteral("ПОЛУЧИТЕ "))),
            qPrintable(loyaltyText));

        QQuickItem* qr = child(card, "WidgetAnonym_qr");
        QVERIFY(qr && qr->isVisible());
        QCOMPARE(qr->width(), 168.0);
        // The symbol's SVG is awaited first, since before that there is nothing to decode in the
        // picture.
        QTRY_VERIFY(!child(qr, "WidgetBarcode_symbol")->property("svg").toString().isEmpty());
        const QString expected = loyalty["anonymousQrData"].toString();
        // Each poll grabs the window anew, so this waits for the frame in which the symbol has
        // been painted.
        QTRY_COMPARE(testsupport::readSymbol(picture(qr)).text, expected);
        QCOMPARE(testsupport::readSymbol(picture(qr)).format, ZXing::BarcodeFormat::QRCode);
    }

    void anonymousCardWithoutQrOrTexts_data()
    {
        QTest::addColumn<QString>("patch");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<bool>("qrShown");
        // The first column is the loyalty field to empty; "texts" is no field but stands for both
        // the greeting and the loyalty text.
        QTest::newRow("no QR data") << "anonymousQrData" << true << false;
        // The QR data is still present in this row. The code counts as not shown because the whole
        // card is hidden, and an item in a hidden parent is not visible.
        QTest::newRow("no texts") << "texts" << false << false;
    }
    void anonymousCardWithoutQrOrTexts()
    {
        QFETCH(QString, patch);
        QFETCH(bool, shown);
        QFETCH(bool, qrShown);
        QVariantMap context = exampleContext(QStringLiteral("guest-anonymous")).toMap();
        QVariantMap order = context["order"].toMap();
        QVariantMap loyalty = order["loyalty"].toMap();
        if (patch == u"texts") {
            loyalty["anonymousGreetingText"] = QString();
            loyalty["anonymousLoyaltyText"] = QString();
        } else {
            loyalty[patch] = QString();
        }
        // The maps taken out above are copies, so the changed one has to be written back level by
        // level, loyalty into order and then order into the context.
        order["loyalty"] = loyalty;
        context["order"] = order;
        QQuickItem* card = place("WidgetAnonym {}", QSizeF(472, 208));
        card->setProperty("context", context);
        QCOMPARE(card->isVisible(), shown);
        QCOMPARE(card->implicitHeight(), shown ? 208.0 : 0.0);
        QQuickItem* qr = child(card, "WidgetAnonym_qr");
        QCOMPARE(qr->isVisible(), qrShown);
        if (shown && !qrShown) // the texts take the whole width
            QCOMPARE(child(card, "WidgetAnonym_greeting")->width(), 472.0 - 40);
    }

    // The widget draws the symbology its type names, and a new text is drawn anew.
    void barcodeWidget()
    {
        // The spaces around the type are deliberate input: the widget must still recognise EAN13.
        // The text is a valid code: its weighted digit sum is 20 + 3 * 23 = 89, so the check digit
        // is 1.
        QQuickItem* barcode = place(
            R"(WidgetBarcode { type: "  EAN13 "; text: "4006381333931"; size: 300 })", QSizeF(300, 300));
        QVERIFY(barcode);
        QTRY_COMPARE(testsupport::readSymbol(picture(barcode)).format, ZXing::BarcodeFormat::EAN13);
        QCOMPARE(testsupport::readSymbol(picture(barcode)).text, QStringLiteral("4006381333931"));

        barcode->setProperty("text", QStringLiteral("9780201379624"));
        // Polled because the old symbol stays in the window until the new one is painted.
        QTRY_COMPARE(testsupport::readSymbol(picture(barcode)).text, QStringLiteral("9780201379624"));

        const qsizetype errorsBefore = loggedLines(QStringLiteral("Barcode error"));
        // Letters cannot be encoded as EAN13. The widget then draws the text as a QR code and logs
        // exactly one error, although the type property still says EAN13.
        barcode->setProperty("text", QStringLiteral("LOYALTY-7"));
        QTRY_COMPARE(testsupport::readSymbol(picture(barcode)).format, ZXing::BarcodeFormat::QRCode);
        QCOMPARE(testsupport::readSymbol(picture(barcode)).text, QStringLiteral("LOYALTY-7"));
        QCOMPARE(loggedLines(QStringLiteral("Barcode error")), errorsBefore + 1);

        // No data is an empty box, not an encoder error.
        QObject* symbol = barcode->findChild<QObject*>(QStringLiteral("WidgetBarcode_symbol"));
        barcode->setProperty("text", QString());
        QTRY_VERIFY(symbol->property("svg").toString().isEmpty());
        // The count has not moved since the previous step, so emptying the text logged nothing.
        QCOMPARE(loggedLines(QStringLiteral("Barcode error")), errorsBefore + 1);
    }

    // The known guest's card: name, points, and the greeting message or the recommendations heading, in a
    // tall card; neither gives the short card without a text part.
    void knownGuestCard_data()
    {
        QTest::addColumn<QString>("greeting");
        QTest::addColumn<bool>("recommendations");
        QTest::addColumn<bool>("bonus");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("height");
        QTest::newRow("greeting message")
            << "Рады видеть вас снова!" << false << true << "РАДЫ ВИДЕТЬ ВАС СНОВА!" << 208.0;
        // An empty greeting makes room for the heading, whose expected text includes the line
        // break.
        QTest::newRow("recommendations heading") << "" << true << true << "РЕКОМЕНДУЕМ\nПОПРОБОВАТЬ" << 208.0;
        QTest::newRow("neither, no points") << "" << false << false << "" << 100.0;
    }
    void knownGuestCard()
    {
        QFETCH(QString, greeting);
        QFETCH(bool, recommendations);
        QFETCH(bool, bonus);
        QFETCH(QString, text);
        QFETCH(double, height);
        QVariantMap context = exampleContext(QStringLiteral("guest-known")).toMap();
        QVariantMap order = context["order"].toMap();
        QVariantMap loyalty = order["loyalty"].toMap();
        loyalty["clientGreetingMessage"] = greeting;
        loyalty["bonusEarnEnabled"] = bonus;
        // The other rows leave the example's own value untouched.
        if (recommendations)
            loyalty["recommendations"] = QVariantList{QVariantMap{{"name", "Сырники"}}};
        order["loyalty"] = loyalty;
        context["order"] = order;
        QQuickItem* card = place("WidgetClient {}", QSizeF(472, 208));
        card->setProperty("context", context);
        QCOMPARE(card->implicitHeight(), height);
        QCOMPARE(textOf(card, "WidgetClient_name"), QStringLiteral("АННА"));
        QCOMPARE(child(card, "WidgetClient_points")->isVisible(), bonus);
        // The thousands are separated by a no-break space, so an ordinary space in the expected
        // text would not match.
        if (bonus)
            QCOMPARE(textOf(card, "WidgetClient_points"), QStringLiteral("12\u00A0500"));
        QCOMPARE(child(card, "WidgetClient_text")->isVisible(), !text.isEmpty());
        if (!text.isEmpty())
            QCOMPARE(textOf(card, "WidgetClient_text"), text);
    }

    // The avatar shows the client's photo from the network, and the placeholder when it cannot be loaded.
    void avatarPhotoOrPlaceholder_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("photo");
        QTest::newRow("photo") << "/images/avatar-2.png" << true;
        QTest::newRow("not a picture") << "/images/not-an-image.jpg" << false;
    }
    void avatarPhotoOrPlaceholder()
    {
        QFETCH(QString, path);
        QFETCH(bool, photo);
        QQuickItem* avatar = place("WidgetProfileImage { size: 50 }", QSizeF(50, 50));
        avatar->setProperty("imageUrl", _sim.httpUrl(path).toString());
        QQuickItem* image = child(avatar, "WidgetProfileImage_photo");
        // Waits for either final state, so the row with the broken file ends as soon as loading
        // fails. Null (0) and loading (2) keep it waiting.
        QTRY_VERIFY(
            image->property("status").toInt() == 1 || image->property("status").toInt() == 3); // ready, error
        QCOMPARE(image->isVisible(), photo);
        QCOMPARE(child(avatar, "WidgetProfileImage_placeholder")->isVisible(), !photo);
    }

    void paymentCard_data()
    {
        QTest::addColumn<QString>("context");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("done");
        QTest::addColumn<QString>("points");
        // An empty points text means that the points part must be hidden.
        QTest::newRow("paying") << "payment"
                                << "ОПЛАТА ЗАКАЗА"
                                << "Пожалуйста, оплатите заказ" << false << "";
        QTest::newRow("paid with points") << "order-paid-points"
                                          << "ЗАКАЗ ОПЛАЧЕН"
                                          << "Анна, вам начислено" << true << "+57 баллов";
    }
    void paymentCard()
    {
        QFETCH(QString, context);
        QFETCH(QString, title);
        QFETCH(QString, message);
        QFETCH(bool, done);
        QFETCH(QString, points);
        QQuickItem* dialog = place("DialogPayment {}", QSizeF(984, 728));
        dialog->setProperty("context", exampleContext(context));
        QCOMPARE(textOf(dialog, "DialogPayment_title"), title);
        QCOMPARE(textOf(dialog, "DialogPayment_message"), message);
        QCOMPARE(child(dialog, "DialogPayment_done")->isVisible(), done);
        QCOMPARE(child(dialog, "DialogPayment_progress")->isVisible(), !done);
        QCOMPARE(child(dialog, "DialogPayment_points")->isVisible(), !points.isEmpty());
        // Amount and word are separate items, joined here without a separator, so the space in
        // "+57 баллов" has to come from one of the two texts.
        if (!points.isEmpty())
            QCOMPARE(
                textOf(dialog, "DialogPayment_pointsAmount") + textOf(dialog, "DialogPayment_pointsWord"),
                points);
        QVERIFY(child(dialog, "DialogPayment_card")->width() >= 350);
    }

    // The carousel turns by itself, shows where it is, and a picture that cannot be shown is recorded once
    // and leaves it.
    void idleCarouselTurnsAndDropsABrokenPicture()
    {
        const QVariant context = exampleContext(QStringLiteral("idle-carousel"));
        QStringList images = context.toMap()["greetingPromoImages"].toStringList().mid(0, 3);
        const QString broken = _sim.httpUrl(QStringLiteral("/images/not-an-image.jpg")).toString();
        // The list becomes good, broken, good, good. With the broken one dropped, three pages
        // remain, which is the count awaited below.
        images.insert(1, broken);
        QQuickItem* idle = place("WidgetIdle { turnInterval: 700 }", QSizeF(512, 384));
        idle->setProperty("context", context);
        idle->setProperty("images", images);

        QTRY_COMPARE(idle->property("count").toInt(), 3);
        QCOMPARE(service<ServiceAppContext>().brokenImageUrls().count(broken), 1);
        // Logged by whichever view met the failure first ("Failed show " or "errorWidget ").
        QVERIFY(loggedLines(QStringLiteral("Failed show ") + broken)
                + loggedLines(QStringLiteral("errorWidget ") + broken)
            >= 1);
        QCOMPARE(child(idle, "WidgetIdle_indicator")->property("kind").toString(), QStringLiteral("dots"));

        // Starts with the page on view and adds a page whenever the index changes. Five entries
        // cover one full round of three pages and the step after it, so the wrap from 2 back to 0
        // is seen.
        QList<int> shown{idle->property("currentIndex").toInt()};
        while (shown.size() < 5) {
            QTRY_VERIFY(idle->property("currentIndex").toInt() != shown.last());
            shown.append(idle->property("currentIndex").toInt());
        }
        QCOMPARE(shown, (QList<int>{0, 1, 2, 0, 1}));
        // The indicator must agree with the last page recorded, index 1.
        QCOMPARE(child(idle, "WidgetIdle_indicator")->property("currentIndex").toInt(), 1);

        // The pictures are kept in the image cache on disk: another carousel of another size (so not from the
        // decoded pictures in memory) shows them without asking the network again.
        QVERIFY(!QDir(ImageCacheManager::defaultDirectory()).isEmpty());
        // The baseline is taken after the first carousel has shown its pictures, so any request
        // beyond it would come from the second one.
        const qsizetype requestsBefore = _sim.requests(QStringLiteral("/images/*"), "GET").size();
        QQuickItem* second = place("WidgetIdle {}", QSizeF(320, 240));
        // Skips the first picture and the broken one, leaving two that the first carousel has
        // already loaded.
        second->setProperty("images", QStringList(images.mid(2)));
        QTRY_VERIFY(child(second, "WidgetIdle_pages")->isVisible());
        // Gives a late request time to reach the simulator before the counts are compared.
        QTest::qWait(500);
        QCOMPARE(_sim.requests(QStringLiteral("/images/*"), "GET").size(), requestsBefore);

        // The same list again (the home screen had not rebuilt yet) records nothing twice.
        idle->setProperty("images", QStringList(images));
        // The broken picture is in this list again, so the pause lets a second failure be recorded
        // if the widget were to try it.
        QTest::qWait(300);
        QCOMPARE(service<ServiceAppContext>().brokenImageUrls().count(broken), 1);
    }

    void idleWithOnlyBrokenPicturesIsEmpty()
    {
        QQuickItem* idle = place("WidgetIdle {}", QSizeF(512, 384));
        idle->setProperty(
            "images", QStringList{_sim.httpUrl(QStringLiteral("/images/missing.png")).toString()});
        // The list starts with one picture, and the count falls to zero once its failure is known.
        // Pages and indicator must then both be hidden.
        QTRY_COMPARE(idle->property("count").toInt(), 0);
        QVERIFY(!child(idle, "WidgetIdle_pages")->isVisible());
        QVERIFY(!child(idle, "WidgetIdle_indicator")->isVisible());
    }

    void manyPicturesShowACounter()
    {
        QStringList images;
        for (int n = 1; n <= 7; ++n)
            images << _sim.httpUrl(QStringLiteral("/images/greeting-%1.jpg").arg(n)).toString();
        QQuickItem* idle = place("WidgetIdle {}", QSizeF(512, 384));
        idle->setProperty("images", images);
        QQuickItem* indicator = child(idle, "WidgetIdle_indicator");
        // Compared without waiting: the kind follows from the list itself and not from loaded
        // pictures. Three pictures gave dots above, seven give a counter.
        QCOMPARE(indicator->property("kind").toString(), QStringLiteral("counter"));
        // The counter is one-based, so page index 0 reads as 1.
        QCOMPARE(indicator->property("counterText").toString(), QStringLiteral("1 / 7"));
    }
};

GS_GUI_TEST_MAIN(TestGuestCards)
#include "tst_guest_cards.moc"
