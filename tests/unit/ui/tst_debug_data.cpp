// Debug payloads: how nested values become titled lists, how a search marks them without expanding,
// and the text shared from the data viewer.

#include "DebugPayload.h"
#include "DebugTools.h"
#include "ServiceAppContext.h"
#include "ServiceRegistry.h"
#include "TestMain.h"
#include "ToolsEventBus.h"

namespace {
const Json orders = Json::array({Json{{"id", "a1"}, {"number", "17"}}, Json{{"id", "b2"}, {"number", "18"}}});

QVariantList valuesOf(const QVariantMap& view, int item)
{
    return view.value(QStringLiteral("items"))
        .toList()
        .at(item)
        .toMap()
        .value(QStringLiteral("values"))
        .toList();
}
} // namespace

class TestDebugData : public QObject {
    Q_OBJECT

private slots:
    // A list of two maps under "orders": two lists orders_1 and orders_2 with their entry counts.
    void nestedValuesBecomeTitledLists()
    {
        DebugPayload payload(QStringLiteral("ScreenHomeState"));
        payload.put(QStringLiteral("orders"), orders);
        payload.put(QStringLiteral("terminalId"), "t-1");
        payload.put(QStringLiteral("config"), Json());
        QCOMPARE(payload.getItems().size(), 3);
        const DebugItem& item = payload.getItems().first();
        QCOMPARE(item.values.size(), 2);
        QCOMPARE(item.values.at(0)->key, QStringLiteral("orders_1  { 2 }"));
        QCOMPARE(item.values.at(1)->key, QStringLiteral("orders_2  { 2 }"));
        const auto* first = dynamic_cast<const DebugValueList*>(item.values.at(0).get());
        QVERIFY(first);
        QCOMPARE(first->children.at(1)->toFilteredText({}), QStringLiteral("number: 17"));
        QCOMPARE(payload.getItems().at(2).values.first()->toFilteredText({}), QStringLiteral("config: null"));

        // A nested array keeps its brackets; a new value replaces the item in its place.
        payload.put(QStringLiteral("orders"), Json{{"lines", Json::array({1, 2, 3})}});
        QCOMPARE(payload.getItems().first().key, QStringLiteral("orders"));
        QCOMPARE(payload.getItems().first().values.first()->key, QStringLiteral("lines  [ 3 ]"));
    }

    // A word deep inside a collapsed list marks the list's title and the item's header only.
    void searchMarksWithoutExpanding()
    {
        DebugPayload payload(QStringLiteral("ScreenHomeState"));
        payload.put(QStringLiteral("context"), Json{{"order", {{"client", {{"name", "Марина"}}}}}, {"x", 1}});
        payload.put(QStringLiteral("terminalId"), "t-1");
        const QVariantMap view = DebugTools::view(payload, QStringLiteral("марина"));
        const QVariantMap header = view.value(QStringLiteral("items")).toList().first().toMap();
        QCOMPARE(header.value(QStringLiteral("headerState")).toString(), QStringLiteral("values"));
        const QVariantMap orderList = valuesOf(view, 0).first().toMap();
        QCOMPARE(orderList.value(QStringLiteral("kind")).toString(), QStringLiteral("list"));
        QVERIFY(orderList.value(QStringLiteral("descendantMatches")).toBool());
        QVERIFY(!orderList.value(QStringLiteral("titleMatches")).toBool());
        const QVariantMap other = view.value(QStringLiteral("items")).toList().at(1).toMap();
        QCOMPARE(other.value(QStringLiteral("headerState")).toString(), QStringLiteral("none"));

        // The key itself matching: the header shows the occurrence on red.
        const QVariantMap byKey = DebugTools::view(payload, QStringLiteral("termin"));
        const QVariantMap terminal = byKey.value(QStringLiteral("items")).toList().at(1).toMap();
        QCOMPARE(terminal.value(QStringLiteral("headerState")).toString(), QStringLiteral("key"));
        QVERIFY(
            terminal.value(QStringLiteral("header")).toString().contains(QStringLiteral("background-color")));
    }

    // The shared text: every item under its key with an empty search; with a search only matches.
    void sharedText()
    {
        DebugPayload payload(QStringLiteral("ScreenHomeState"));
        payload.put(QStringLiteral("terminalId"), "t-1");
        payload.put(QStringLiteral("orders"), orders);
        payload.put(QStringLiteral("empty"), Json::array());
        QCOMPARE(payload.toFilteredText({}),
            QStringLiteral("\nterminalId:\nterminalId: t-1\norders:\norders_1  { 2 }:\nid: a1\nnumber: 17"
                           "\norders_2  { 2 }:\nid: b2\nnumber: 18"));
        QCOMPARE(payload.toFilteredText(QStringLiteral("b2")),
            QStringLiteral("\norders:\norders_2  { 2 }:\nid: b2\n"));
    }

    // The home screen route exposes the home payload; developer screens expose nothing; a dialog its
    // properties, with secrets masked.
    void payloadsOfRoutes()
    {
        QVERIFY(!DebugTools::payloadForRoute(QStringLiteral("ScreenDebug"), {}).isValid());
        const QVariant dialog = DebugTools::payloadForRoute(QStringLiteral("WidgetAlert"),
            {{QStringLiteral("title"), QStringLiteral("Нет связи")},
                {QStringLiteral("settings_pin"), QStringLiteral("1357")}});
        const DebugPayload payload = dialog.value<DebugPayload>();
        QCOMPARE(payload.title(), QStringLiteral("WidgetAlert"));
        QVERIFY(!payload.toFilteredText({}).contains(QStringLiteral("1357")));
        QVERIFY(payload.toFilteredText({}).contains(QStringLiteral("Нет связи")));
        const DebugPayload home = DebugTools::homeScreenPayload();
        QStringList keys;
        for (const DebugItem& item : home.getItems())
            keys << item.key;
        QCOMPARE(keys, QStringList({"terminalId", "config", "context", "startPayloadData"}));
    }

    // The data viewer shows the guest's phone and card number as the logs do: masked, the last two
    // digits at most.
    void homePayloadMasksTheGuest()
    {
        ServiceRegistry::instance().registerInstance(std::make_shared<ToolsEventBus>());
        auto holder = std::make_shared<ServiceAppContext>();
        ServiceRegistry::instance().registerInstance(holder);
        holder->setContext(AppContext::fromJsonText(R"({"terminalId": "pos-1", "orderOpened": true,
            "order": {"id": "o-1", "number": "42", "client": {"name": "Анна", "surname": "Смирнова",
            "phoneNumber": "+7 916 555-83-21", "cardNumber": "4601 2345 6789 0123", "imageUrl": ""}}})"));
        const QString shown = DebugTools::homeScreenPayload().toFilteredText({});
        ServiceRegistry::instance().reset();
        QVERIFY2(shown.contains(QStringLiteral("phoneNumber: ********21")), qPrintable(shown));
        QVERIFY(shown.contains(QStringLiteral("cardNumber: ********23")));
        QVERIFY(shown.contains(QStringLiteral("Анна")));
        QVERIFY(!shown.contains(QStringLiteral("555-83")) && !shown.contains(QStringLiteral("6789")));
    }
};

GS_GUI_TEST_MAIN(TestDebugData)
#include "tst_debug_data.moc"
