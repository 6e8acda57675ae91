/*
 * Feeds ClientCardModel order contexts parsed from JSON and checks what the guest's card takes
 * from them: greeting, recommendations heading, height, bonus flag and points text. Each data row
 * uses a fresh model and one setContext() call, so nothing carries over between rows. The getters
 * are read straight after that call, without waiting for a signal.
 */
#include "ClientCardModel.h"
#include "TestMain.h"

#include <QJsonDocument>

class TestClientCardModel : public QObject {
    Q_OBJECT

private slots:
    // Which text the known guest's card shows and how tall it is.
    void cardText_data()
    {
        QTest::addColumn<QByteArray>("loyalty");
        QTest::addColumn<QString>("greeting");
        QTest::addColumn<bool>("heading");
        QTest::addColumn<bool>("tall");
        const QByteArray dish = R"({"name": "Сырники"})";
        const QByteArray promotion = R"({"name": "Два кофе"})";
        QTest::newRow("greeting message")
            << QByteArray(R"({"clientGreetingMessage": "Рады видеть!"})") << "Рады видеть!" << false << true;
        QTest::newRow("recommendations only: the heading") << R"({"recommendations": [)" + dish + "]}"
                                                           << "" << true << true;
        // Promotions switch the heading off even though recommendations are present, and the card
        // is then short as well.
        QTest::newRow("recommendations and promotions: no heading")
            << R"({"recommendations": [)" + dish + R"(], "promotions": [)" + promotion + "]}"
            << "" << false << false;
        QTest::newRow("nothing: the short card") << QByteArray("{}") << "" << false << false;
    }
    void cardText()
    {
        QFETCH(QByteArray, loyalty);
        QFETCH(QString, greeting);
        QFETCH(bool, heading);
        QFETCH(bool, tall);
        ClientCardModel model;
        model.setContext(
            QJsonDocument::fromJson(R"({"order": {"client": {"name": "Анна"}, "loyalty": )" + loyalty + "}}")
                .toVariant());
        // The loyalty part is pasted into the JSON as text, so this also catches a row whose JSON
        // does not parse: it would leave the model without a client.
        QVERIFY(model.hasClient());
        QCOMPARE(model.greetingMessage(), greeting);
        QCOMPARE(model.usesRecommendationsHeading(), heading);
        QCOMPARE(model.tall(), tall);
    }

    void pointsAndClient_data()
    {
        QTest::addColumn<QByteArray>("context");
        QTest::addColumn<bool>("hasClient");
        QTest::addColumn<bool>("bonus");
        QTest::addColumn<QString>("points");
        QTest::newRow("no context") << QByteArray() << false << false << "0";
        // Points do not depend on a known client: they are still given when the order has none.
        QTest::newRow("anonymous") << QByteArray(R"({"order": {"loyalty": {"clientPointsTotal": 5}}})")
                                   << false << false << "5";
        // An empty client object counts as a client; its presence decides, not its fields.
        QTest::newRow("thousands, no-break space") << QByteArray(
            R"({"order": {"client": {}, "loyalty": {"clientPointsTotal": 12500, "bonusEarnEnabled": true}}})")
                                                   << true << true << QStringLiteral("12\u00A0500");
        // 1500.9 becomes 1500 and is not rounded up to 1501. The missing bonusEarnEnabled reads as
        // false.
        QTest::newRow("fraction dropped")
            << QByteArray(R"({"order": {"client": {}, "loyalty": {"clientPointsTotal": 1500.9}}})") << true
            << false << QStringLiteral("1\u00A0500");
    }
    void pointsAndClient()
    {
        QFETCH(QByteArray, context);
        QFETCH(bool, hasClient);
        QFETCH(bool, bonus);
        QFETCH(QString, points);
        ClientCardModel model;
        // Empty bytes stand for no context at all, passed on as an invalid QVariant without going
        // through the JSON parser.
        model.setContext(context.isEmpty() ? QVariant() : QJsonDocument::fromJson(context).toVariant());
        QCOMPARE(model.hasClient(), hasClient);
        QCOMPARE(model.bonusEarnEnabled(), bonus);
        QCOMPARE(model.pointsText(), points);
    }
};

GS_GUI_TEST_MAIN(TestClientCardModel)
#include "tst_client_card_model.moc"
