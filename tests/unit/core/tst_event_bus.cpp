/*
 * The event bus is checked for who receives a post, in what order, and how long a subscription
 * lasts. Delivery happens inside post, in the order of subscribing, to the handlers registered for
 * exactly the event's runtime type. What subscribe returns can be dropped without ending the
 * subscription; an EventBusSubscription made from it ends it with its own scope.
 */
#include "Events.h"
#include "TestMain.h"
#include "ToolsEventBus.h"

namespace {
// One event derives from the other, so delivery by base class would show up as an extra call.
struct BaseEvent : BusEvent { };
struct DerivedEvent : BaseEvent { };
} // namespace

class TestEventBus : public QObject {
    Q_OBJECT

private slots:
    void deliversOnlyTheExactRuntimeType()
    {
        ToolsEventBus bus;
        int base = 0;
        int derived = 0;
        auto s1 = bus.subscribe<BaseEvent>([&](const BaseEvent&) { ++base; });
        auto s2 = bus.subscribe<DerivedEvent>([&](const DerivedEvent&) { ++derived; });

        DerivedEvent event;
        const BaseEvent& asBase = event; // the static type does not matter, the runtime type does
        bus.post(asBase);
        QCOMPARE(base, 0);
        QCOMPARE(derived, 1);

        bus.post(BaseEvent{});
        QCOMPARE(base, 1);
        bus.post(EventDesignUpdate{}); // nobody listens: nothing happens
        QCOMPARE(base + derived, 2);
    }

    void carriesEventData()
    {
        ToolsEventBus bus;
        QString seen;
        auto s = bus.subscribe<EventDishImageLoaded>([&](const EventDishImageLoaded& e) { seen = e.url; });
        bus.post(EventDishImageLoaded(QStringLiteral("https://img/1.png")));
        QCOMPARE(seen, QStringLiteral("https://img/1.png"));
    }

    void deliversToTheListTakenAtPostTime()
    {
        ToolsEventBus bus;
        QStringList calls;
        // Declared ahead of the first handler, which captures it by reference, and assigned before
        // the post that uses it.
        std::shared_ptr<EventBusSubscriber<EventAppContextChanged>> second;
        // The second subscriber's owner goes away with its subscription: calling it would use a dead
        // object.
        auto owner = std::make_unique<QString>(QStringLiteral("second"));
        auto first = bus.subscribe<EventAppContextChanged>([&](const EventAppContextChanged&) {
            calls << "first";
            second->unsubscribe(); // removed during the post: receives nothing more
            owner.reset();
            // The returned subscriber is dropped, yet "late" is called on the next post: only
            // unsubscribing ends it.
            bus.subscribe<EventAppContextChanged>([&](const EventAppContextChanged&) { calls << "late"; });
        });
        second
            = bus.subscribe<EventAppContextChanged>([&](const EventAppContextChanged&) { calls << *owner; });
        auto third
            = bus.subscribe<EventAppContextChanged>([&](const EventAppContextChanged&) { calls << "third"; });

        bus.post(EventAppContextChanged{});
        QCOMPARE(calls, (QStringList{"first", "third"})); // added during the post: not this event

        calls.clear();
        // Removed before the second post, or it would run again and add another "late".
        first->unsubscribe();
        bus.post(EventAppContextChanged{});
        QCOMPARE(calls, (QStringList{"third", "late"}));
    }

    // An exception in a handler is not caught by the bus: it leaves post, and the handlers after
    // it are not called for that event.
    void exceptionStopsThePostAndReachesThePoster()
    {
        ToolsEventBus bus;
        bool laterCalled = false;
        auto s1
            = bus.subscribe<EventFigmaUpdate>([](const EventFigmaUpdate&) { throw std::runtime_error("x"); });
        auto s2 = bus.subscribe<EventFigmaUpdate>([&](const EventFigmaUpdate&) { laterCalled = true; });
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, bus.post(EventFigmaUpdate{}));
        QVERIFY(!laterCalled);
    }

    void scopedSubscriptionEndsWithItsOwner()
    {
        ToolsEventBus bus;
        int calls = 0;
        {
            // Leaving the block unsubscribes, so the second post finds no one and the count is
            // back to zero.
            EventBusSubscription scoped
                = bus.subscribe<EventDesignUpdate>([&](const EventDesignUpdate&) { ++calls; });
            bus.post(EventDesignUpdate{});
        }
        bus.post(EventDesignUpdate{});
        QCOMPARE(calls, 1);
        QCOMPARE(bus.subscriberCount(), std::size_t(0));
    }

    void subscriptionMayOutliveTheBus()
    {
        // Declared outside the block so that the bus is destroyed first, while this still refers
        // to a subscription on it.
        EventBusSubscription survivor;
        {
            ToolsEventBus bus;
            survivor = bus.subscribe<EventDesignUpdate>([](const EventDesignUpdate&) {});
        }
        survivor.reset(); // must not touch the destroyed bus
    }
};

GS_TEST_MAIN(TestEventBus)
#include "tst_event_bus.moc"
