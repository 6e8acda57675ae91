#pragma once

#include <functional>
#include <memory>
#include <typeindex>
#include <vector>

// Base of every bus event. Delivery matches the exact runtime type: a subscriber of a base type does
// not receive events of a derived type.
struct BusEvent {
    virtual ~BusEvent() = default;
};

class ToolsEventBus;

class EventBusSubscriberBase {
public:
    EventBusSubscriberBase(std::type_index type, ToolsEventBus* bus) : _type(type), _bus(bus) { }
    virtual ~EventBusSubscriberBase() = default;

    std::type_index eventType() const { return _type; }
    void unsubscribe();
    // Removed from its bus (or the bus went away): no further delivery, later unsubscribe calls have
    // nothing to do.
    void detach() { _bus = nullptr; }
    bool isAttached() const { return _bus != nullptr; }
    virtual void deliver(const BusEvent& event) = 0;

private:
    std::type_index _type;
    ToolsEventBus* _bus;
};

template <class T>
class EventBusSubscriber : public EventBusSubscriberBase {
public:
    EventBusSubscriber(ToolsEventBus* bus, std::function<void(const T&)> callback)
        : EventBusSubscriberBase(typeid(T), bus), _callback(std::move(callback))
    {
    }
    void deliver(const BusEvent& event) override { _callback(static_cast<const T&>(event)); }

private:
    std::function<void(const T&)> _callback;
};

class ToolsEventBus {
public:
    ToolsEventBus() = default;
    ToolsEventBus(const ToolsEventBus&) = delete;
    ToolsEventBus& operator=(const ToolsEventBus&) = delete;
    // Subscriptions may outlive the bus (services are torn down in any order): they are detached.
    ~ToolsEventBus();
    template <class T>
    std::shared_ptr<EventBusSubscriber<T>> subscribe(std::function<void(const T&)> callback)
    {
        static_assert(std::is_base_of_v<BusEvent, T>);
        auto subscriber = std::make_shared<EventBusSubscriber<T>>(this, std::move(callback));
        _subscribers.push_back(subscriber);
        return subscriber;
    }

    // Delivers synchronously to a copy of the subscriber list taken now, in subscription order. A
    // subscriber removed meanwhile by an earlier callback is skipped: its owner may already be gone. An
    // exception from a callback ends the post and reaches the caller.
    void post(const BusEvent& event);
    void unsubscribe(const EventBusSubscriberBase* subscriber);

    std::size_t subscriberCount() const { return _subscribers.size(); }

private:
    std::vector<std::shared_ptr<EventBusSubscriberBase>> _subscribers;
};

// Holds a subscription for the lifetime of its owner (a view model, a service) and ends it on destruction.
class EventBusSubscription {
public:
    EventBusSubscription() = default;
    template <class S>
    EventBusSubscription(std::shared_ptr<S> subscriber) : _subscriber(std::move(subscriber))
    {
    }
    EventBusSubscription(EventBusSubscription&&) = default;
    EventBusSubscription& operator=(EventBusSubscription&& other) noexcept
    {
        reset();
        _subscriber = std::move(other._subscriber);
        return *this;
    }
    ~EventBusSubscription() { reset(); }

    void reset()
    {
        if (_subscriber)
            _subscriber->unsubscribe();
        _subscriber.reset();
    }

private:
    std::shared_ptr<EventBusSubscriberBase> _subscriber;
};
