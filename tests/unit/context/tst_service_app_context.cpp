/*
 * The holder of the application context is checked for two duties: telling the rest of the program
 * about a change, and leaving out images known to be broken. Setting or clearing posts an event on
 * the bus found in the ServiceRegistry, and the subscribers here read the holder back from inside
 * their handler. Marked addresses are kept apart from the context, so they outlast both a clear
 * and a new context.
 */
#include "Events.h"
#include "ServiceAppContext.h"
#include "ServiceRegistry.h"
#include "TestMain.h"

namespace {
Promotion promotion(const QString& name, const QString& imageUrl)
{
    return Promotion{.name = name, .imageUrl = imageUrl};
}

// Promotions reach the context inside the loyalty data of its order, so a context built here has
// an order even when the list is empty.
AppContext contextWith(QStringList greetingImages, QList<Promotion> promotions)
{
    Order order;
    order.loyalty.promotions = std::move(promotions);
    return AppContext{.greetingPromoImages = std::move(greetingImages), .order = std::move(order)};
}

QStringList names(const QList<Promotion>& promotions)
{
    QStringList result;
    for (const Promotion& p : promotions)
        result.append(p.name);
    return result;
}
} // namespace

class TestServiceAppContext : public QObject {
    Q_OBJECT

private slots:
    // Each test gets its own bus, so a subscriber of an earlier test cannot hear later events. It
    // has to be registered before the test body asks for it.
    void init() { ServiceRegistry::instance().registerInstance(std::make_shared<ToolsEventBus>()); }
    void cleanup() { ServiceRegistry::instance().reset(); }

    void setContextAnnouncesBeforeReturning()
    {
        ServiceAppContext holder;
        QVERIFY(!holder.context());
        QStringList seenTerminalIds;
        auto subscription
            = service<ToolsEventBus>().subscribe<EventAppContextChanged>([&](const EventAppContextChanged&) {
                  // The handler reads the holder and not the event, so it sees pos-1 only if the
                  // context is stored before the event is posted.
                  seenTerminalIds.append(holder.context()->terminalId.value());
              });

        holder.setContext(AppContext{.terminalId = "pos-1"});
        QCOMPARE(seenTerminalIds, QStringList{"pos-1"}); // delivered synchronously, with the new context
        holder.setContext(AppContext{.terminalId = "pos-2"});
        QCOMPARE(seenTerminalIds, (QStringList{"pos-1", "pos-2"}));
    }

    // Unpairing clears the context: the screens hear of it, or the old order would stay on show.
    void clearAnnouncesTheEmptyContext()
    {
        ServiceAppContext holder;
        // Set before anyone subscribes, so the list below records the clear alone.
        holder.setContext(contextWith({"https://img/g1.png"}, {promotion("p", "https://img/p.png")}));
        QList<bool> contextSeen;
        auto subscription = service<ToolsEventBus>().subscribe<EventAppContextChanged>(
            [&](const EventAppContextChanged&) { contextSeen.append(holder.context().has_value()); });

        holder.clear();
        // One entry with the value false: a single event, posted when the context was already
        // gone.
        QCOMPARE(contextSeen, QList<bool>{false});
        QVERIFY(holder.getGreetingPromoImages().isEmpty());
        QVERIFY(holder.getPromotions().isEmpty());
    }

    void brokenImagesAreLeftOutForTheRestOfTheRun()
    {
        ServiceAppContext holder;
        QVERIFY(holder.getGreetingPromoImages().isEmpty()); // no context yet
        QVERIFY(holder.getPromotions().isEmpty());

        const QString broken = QStringLiteral("https://img/broken.png");
        // The broken address stands once among the greeting images and twice among the promotions,
        // at b and d.
        holder.setContext(contextWith({"https://img/g1.png", broken, "https://img/g2.png"},
            {promotion("a", "https://img/a.png"), promotion("b", broken), promotion("c", "https://img/c.png"),
                promotion("d", broken)}));
        QCOMPARE(holder.getPromotions().size(), 4);

        QVERIFY(holder.markImageBroken(broken));
        QVERIFY(!holder.markImageBroken(broken)); // recorded once
        QCOMPARE(holder.brokenImageUrls(), QStringList{broken});
        // One mark filters both lists: three greeting images become two, and four promotions
        // become a and c, in their old order.
        QCOMPARE(holder.getGreetingPromoImages(), (QStringList{"https://img/g1.png", "https://img/g2.png"}));
        QCOMPARE(names(holder.getPromotions()), (QStringList{"a", "c"}));

        // A later context with the same address: still left out, also after a clear.
        holder.clear();
        holder.setContext(
            contextWith({broken}, {promotion("e", broken), promotion("f", "https://img/f.png")}));
        QVERIFY(holder.getGreetingPromoImages().isEmpty());
        QCOMPARE(names(holder.getPromotions()), QStringList{"f"});
    }

    void promotionsNeedAnOrder()
    {
        ServiceAppContext holder;
        // The order is left unset here, which empties the promotions but must not touch the
        // greeting images.
        holder.setContext(AppContext{.greetingPromoImages = {"https://img/g1.png"}});
        QVERIFY(holder.getPromotions().isEmpty());
        QCOMPARE(holder.getGreetingPromoImages(), QStringList{"https://img/g1.png"});
    }
};

GS_TEST_MAIN(TestServiceAppContext)
#include "tst_service_app_context.moc"
