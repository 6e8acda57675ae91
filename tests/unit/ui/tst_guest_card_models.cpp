/*
 * Checks the models behind the guest's cards and the idle picture carousel: the split of loyalty
 * texts into digits and other text, the page arithmetic of the carousel, the record of broken
 * pictures, the contents of the anonymous and payment cards, and the choice of a profile picture.
 * Contexts start as JSON text and reach a card model either as a plain variant map or as a shared
 * AppContext record. The services are registered once for the whole run, and the broken picture
 * check reads its result back from one of them.
 */
#include "AnonymousCardModel.h"
#include "ContextVariant.h"
#include "IdleCarouselModel.h"
#include "LoyaltyTextSpans.h"
#include "PaymentCardModel.h"
#include "ProfilePlaceholder.h"
#include "ServiceAppContext.h"
#include "ServiceRegistry.h"
#include "TestMain.h"
#include "ToolsEventBus.h"

#include <QJsonDocument>

namespace {
using Spans = QList<LoyaltyTextSpans::Span>;

// A context as QML holds it: the JSON object of the wire format.
QVariant contextFrom(const QByteArray& json)
{
    // Malformed text raises no error here: the null document turns into an invalid variant, so a
    // row with a typing error would behave like one without a context.
    return QJsonDocument::fromJson(json).toVariant();
}
} // namespace

// QTest::addColumn and QFETCH need the list type declared to Qt's meta-type system. The macro has
// to stand at global scope, hence outside the unnamed namespace.
Q_DECLARE_METATYPE(Spans)

class TestGuestCardModels : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the first test. Nothing in this class resets the registry, so what one test
    // records in the context service is still there for the tests after it.
    void initTestCase()
    {
        ServiceRegistry::instance().registerLazySingleton<ToolsEventBus>(
            [] { return std::make_shared<ToolsEventBus>(); });
        ServiceRegistry::instance().registerLazySingleton<ServiceAppContext>(
            [] { return std::make_shared<ServiceAppContext>(); });
    }

    void loyaltyTextSpans_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Spans>("spans");
        // A span ends where digits start or stop, and blanks stay with the text around the number,
        // so the spans joined together give the input back unchanged.
        QTest::newRow("numbers inside")
            << "Получите 150 баллов за заказ от 1000 ₽"
            << Spans{{"Получите ", false}, {"150", true}, {" баллов за заказ от ", false}, {"1000", true},
                   {" ₽", false}};
        QTest::newRow("no digits") << "Копите баллы" << Spans{{"Копите баллы", false}};
        QTest::newRow("only digits") << "2026" << Spans{{"2026", true}};
        QTest::newRow("digits at both ends")
            << "5 из 10" << Spans{{"5", true}, {" из ", false}, {"10", true}};
        // Empty text gives an empty list, not one empty span.
        QTest::newRow("empty") << "" << Spans{};
    }
    void loyaltyTextSpans()
    {
        QFETCH(QString, text);
        QFETCH(Spans, spans);
        QCOMPARE(LoyaltyTextSpans::spans(text), spans);
    }

    void styledTextEscapesMarkupAndKeepsLineBreaks()
    {
        // The first colour is for ordinary text, the second for digits. The text is escaped before
        // it is wrapped in font tags, so "<b>" is shown literally, and the line break after the 5
        // opens the next black run as <br>.
        const QString styled = LoyaltyTextSpans::styledText(
            QStringLiteral("<b>x</b> & 5\nбаллов"), QColor(Qt::black), QColor(Qt::red));
        QCOMPARE(styled,
            QStringLiteral(
                "<font color=\"#000000\">&lt;b&gt;x&lt;/b&gt; &amp; </font><font color=\"#ff0000\">5</font>"
                "<font color=\"#000000\"><br>баллов</font>"));
    }

    // Three images: turns go to pages 1, 2, 3, 4, then jump back to page 1 and turn to 2, ..., so the
    // images shown are 1, 2, 0, 1, 2, 0, ... (0-based).
    void turnsOfThreeImages()
    {
        double position = 0;
        QList<int> shown;
        for (int turn = 0; turn < 9; ++turn) {
            // The positions run 1, 2, 3, 4, 2, 3, 4, 2, 3. Page 4 shows the same image as page 1
            // (index 1), so starting the next turn from page 1 causes no visible jump.
            position = IdleCarouselModel::turnStartPage(position, 3) + 1;
            shown.append(IdleCarouselModel::indexForPosition(position, 3));
        }
        QCOMPARE(shown, (QList<int>{1, 2, 0, 1, 2, 0, 1, 2, 0}));
        // Without the jump back the position would have grown to 9.
        QVERIFY(position <= 4);
    }

    void oneImageTurnsToPageOne()
    {
        // With one image, page 2 is already the page past the end. The turn from there starts at
        // page 0, not at page 1 as with three images, and so ends on page 1.
        QCOMPARE(IdleCarouselModel::turnStartPage(0, 1) + 1, 1);
        QCOMPARE(IdleCarouselModel::turnStartPage(1, 1) + 1, 2);
        QCOMPARE(IdleCarouselModel::turnStartPage(2, 1) + 1, 1); // back from past the end
        QCOMPARE(IdleCarouselModel::indexForPosition(2, 1), 0);
    }

    void brokenImageIsRecordedOnce()
    {
        const QString url = QStringLiteral("http://127.0.0.1:9/images/not-an-image.jpg");
        QVERIFY(
            IdleCarouselModel::recordBrokenImage(QStringLiteral("Failed show "), url, QStringLiteral("no")));
        // Only the first argument differs from the call before, and the result is still false: the
        // address decides whether a picture is new. The exact list below also needs that no
        // earlier test recorded another address.
        QVERIFY(
            !IdleCarouselModel::recordBrokenImage(QStringLiteral("errorWidget "), url, QStringLiteral("no")));
        QCOMPARE(service<ServiceAppContext>().brokenImageUrls(), QStringList{url});
    }

    // The card reads the order's loyalty block, from the shared record the home screen hands on as from
    // the JS object a test or review page hands over.
    void anonymousCard_data()
    {
        QTest::addColumn<QByteArray>("context");
        QTest::addColumn<bool>("shared");
        QTest::addColumn<bool>("hasContext");
        QTest::addColumn<QString>("greeting");
        QTest::addColumn<QString>("loyaltyText");
        QTest::addColumn<QString>("qrData");
        const QByteArray full = R"({"order": {"loyalty": {"anonymousGreetingText": "Привет",
            "anonymousLoyaltyText": "150 баллов", "anonymousQrData": "https://join.example.com/1"}}})";
        // Builds each row twice with the same expected values, so both forms of the context must
        // give the same card. The form goes into the row name to keep the names distinct.
        for (const bool shared : {false, true}) {
            const char* form = shared ? "shared record" : "JS object";
            QTest::addRow("no context, %s", form) << QByteArray() << shared << false << ""
                                                  << ""
                                                  << "";
            QTest::addRow("no order, %s", form)
                << QByteArray(R"({"orderOpened": false})") << shared << true << ""
                << ""
                << "";
            QTest::addRow("texts and QR, %s", form) << full << shared << true << "Привет"
                                                    << "150 баллов"
                                                    << "https://join.example.com/1";
            QTest::addRow("an amount keeps its sign on its line, %s", form)
                << QByteArray(
                       R"({"order": {"loyalty": {"anonymousLoyaltyText": "Скидка до 1 500 ₽"}}})")
                << shared << true << ""
                << "Скидка до 1\u00A0500\u00A0₽"
                << "";
        }
    }
    void anonymousCard()
    {
        QFETCH(QByteArray, context);
        QFETCH(bool, shared);
        QVariant value;
        // Without JSON the variant stays invalid and the "shared" column has no effect.
        if (!context.isEmpty()) {
            value = shared
                ? contextvariant::toQml(std::make_shared<const AppContext>(AppContext::fromJsonText(context)))
                : contextFrom(context);
        }
        AnonymousCardModel model;
        model.setContext(value);
        // QTEST compares with the current row's column of that name, so the expected values need
        // no QFETCH.
        QTEST(model.hasContext(), "hasContext");
        QTEST(model.greetingText(), "greeting");
        QTEST(model.loyaltyText(), "loyaltyText");
        QTEST(model.qrData(), "qrData");
    }

    // The record the home screen hands on reaches every model as it is, never a converted copy.
    void sharedContextIsPassedOnUnconverted()
    {
        const auto record
            = std::make_shared<const AppContext>(AppContext::fromJsonText(R"({"orderOpened": true})"));
        // Compares addresses, not contents: an equal but copied record would fail.
        QCOMPARE(contextvariant::toContext(contextvariant::toQml(record)).get(), record.get());
        QVERIFY(contextvariant::toQml(nullptr).isNull());
        QVERIFY(!contextvariant::toContext(QVariant::fromValue(nullptr)));
    }

    void paymentCard_data()
    {
        QTest::addColumn<QByteArray>("context");
        QTest::addColumn<bool>("paid");
        QTest::addColumn<qint64>("points");
        QTest::addColumn<QString>("message");
        // A bare member without outer braces, spliced into the rows, which supply the commas. The
        // 57.9 points are announced as 57: cut, not rounded.
        const QByteArray loyalty = R"("loyalty": {"orderPointsEarned": 57.9})";
        QTest::newRow("no context") << QByteArray() << false << qint64(0) << "thanks";
        QTest::newRow("paying") << R"({"currentPosScreen": "OrderPayScreen", "order": {"status": "New", )"
                + loyalty + R"(, "client": {"name": "Анна"}}})"
                                << false << qint64(0) << "thanks";
        QTest::newRow("paid, anonymous")
            << R"({"order": {"status": "Closed", )" + loyalty + "}}" << true << qint64(0) << "thanks";
        // Points need a paid order and a client, but the client may be nameless. The earned
        // message needs a name as well, so this row has 57 points and the plain thanks.
        QTest::newRow("paid, client without name")
            << R"({"order": {"status": "Closed", "client": {"name": ""}, )" + loyalty + "}}" << true
            << qint64(57) << "thanks";
        QTest::newRow("paid, named client, points")
            << R"({"order": {"status": "Closed", "client": {"name": "Анна"}, )" + loyalty + "}}" << true
            << qint64(57) << "Анна, earned";
        // 0.9 is cut to 0, and without a whole point the named client gets the plain thanks too.
        QTest::newRow("paid, named client, no points") << QByteArray(
            R"({"order": {"status": "Closed", "client": {"name": "Анна"}, "loyalty": {"orderPointsEarned": 0.9}}})")
                                                       << true << qint64(0) << "thanks";
    }
    void paymentCard()
    {
        QFETCH(QByteArray, context);
        QFETCH(bool, paid);
        QFETCH(qint64, points);
        QFETCH(QString, message);
        PaymentCardModel model;
        model.setContext(context.isEmpty() ? QVariant() : contextFrom(context));
        QCOMPARE(model.paid(), paid);
        QCOMPARE(model.pointsToAnnounce(), points);
        QCOMPARE(model.successMessage(QStringLiteral("thanks"), QStringLiteral("%s, earned")), message);
    }

    void successMessageReplacesOnlyTheFirstPlaceholder()
    {
        PaymentCardModel model;
        model.setContext(contextFrom(
            R"({"order": {"status": "Closed", "client": {"name": "Ия"}, "loyalty": {"orderPointsEarned": 5}}})"));
        // The order is paid, with a named client and 5 points, so the second text is chosen and
        // the empty first one plays no part.
        QCOMPARE(model.successMessage({}, QStringLiteral("%s и %s")), QStringLiteral("Ия и %s"));
        QCOMPARE(model.successMessage({}, QStringLiteral("Спасибо")), QStringLiteral("Спасибо"));
    }

    void profilePlaceholder_data()
    {
        QTest::addColumn<QVariant>("female");
        QTest::addColumn<QVariant>("neutral");
        QTest::addColumn<QString>("configAddress");
        QTest::addColumn<QString>("source");
        QTest::addColumn<bool>("tinted");
        const QVariant none;
        const QVariant neutral(QStringLiteral("img/avatars/neutral.png"));
        // The tinted silhouette comes as a bare asset path, the untinted one below as a qrc
        // address.
        QTest::newRow("none: the tinted silhouette") << none << none << ""
                                                     << "assets/images/profile_male.svg" << true;
        QTest::newRow("neutral: the asset of its file name") << none << neutral << ""
                                                             << "qrc:/assets/images/neutral.png" << false;
        // A female picture alone is not shown, but its presence turns the tint off.
        QTest::newRow("only female: the silhouette untinted")
            << QVariant(QStringLiteral("f.png")) << none << ""
            << "qrc:/assets/images/profile_male.svg" << false;
        // Scheme, host and port are taken from the configuration address; its own path
        // "/api/v01/app/" is dropped in favour of the picture's.
        QTest::newRow("configuration from the debug menu: its host")
            << none << QVariant(QStringLiteral("/img/neutral.svg"))
            << "https://config.example.com:8443/api/v01/app/"
            << "https://config.example.com:8443/img/neutral.svg" << false;
        QTest::newRow("debug address without host: the asset") << none << neutral << "not an address"
                                                               << "qrc:/assets/images/neutral.png" << false;
    }
    void profilePlaceholder()
    {
        QFETCH(QVariant, female);
        QFETCH(QVariant, neutral);
        QFETCH(QString, configAddress);
        QFETCH(QString, source);
        QFETCH(bool, tinted);
        const QVariantMap chosen = ProfilePlaceholder::choose(female, QVariant(), neutral, configAddress);
        QCOMPARE(chosen.value(QStringLiteral("source")).toString(), source);
        QCOMPARE(chosen.value(QStringLiteral("tinted")).toBool(), tinted);
    }
};

GS_GUI_TEST_MAIN(TestGuestCardModels)
#include "tst_guest_card_models.moc"
