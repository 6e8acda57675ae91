/*
 * The bus shares ownership of its subscribers, while each subscriber refers back by a plain
 * pointer that is cleared on removal or when the bus is destroyed.
 */
#include "ToolsEventBus.h"

#include <algorithm>

void EventBusSubscriberBase::unsubscribe()
{
    if (_bus)
        _bus->unsubscribe(this);
}

ToolsEventBus::~ToolsEventBus()
{
    for (const auto& subscriber : _subscribers)
        subscriber->detach();
}

void ToolsEventBus::post(const BusEvent& event)
{
    const std::type_index type = typeid(event);
    // The copy also keeps a subscriber alive when it unsubscribes inside its own callback.
    const auto snapshot = _subscribers;
    for (const auto& subscriber : snapshot) {
        if (subscriber->eventType() == type && subscriber->isAttached())
            subscriber->deliver(event);
    }
}

void ToolsEventBus::unsubscribe(const EventBusSubscriberBase* subscriber)
{
    std::erase_if(_subscribers, [subscriber](const auto& s) {
        if (s.get() != subscriber)
            return false;
        s->detach();
        return true;
    });
}
