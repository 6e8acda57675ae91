/*
 * Keeps one entry per type and, beside the entries, the order in which shared objects were stored,
 * which reset follows backwards. A lazy service is recorded only after its factory returns, so
 * services first created by that factory stand before it and are destroyed after it.
 */
#include "ServiceRegistry.h"

#include <algorithm>

ServiceRegistry& ServiceRegistry::instance()
{
    static ServiceRegistry registry;
    return registry;
}

ServiceRegistry::Entry& ServiceRegistry::replace(std::type_index type)
{
    Entry& entry = _entries[type];
    entry = Entry{};
    // Without this, registering a type again would list it twice in the creation order.
    std::erase(_creationOrder, type);
    return entry;
}

std::shared_ptr<void> ServiceRegistry::resolve(std::type_index type)
{
    auto it = _entries.find(type);
    if (it == _entries.end())
        throw std::logic_error(std::string("service not registered: ") + type.name());
    if (it->second.object)
        return it->second.object;
    if (!it->second.lazy)
        throw std::logic_error(std::string("service is registered as a factory: ") + type.name());
    // The factory may look up other services, which may insert entries: keep no iterator across it.
    auto lazy = it->second.lazy;
    std::shared_ptr<void> created = lazy();
    it = _entries.find(type);
    // The factory unregistered its own type: the caller gets the object, but the registry does not
    // keep it.
    if (it == _entries.end())
        return created;
    // If the factory caused an object to be stored for this type, that one wins and the new one is
    // dropped.
    if (!it->second.object) {
        it->second.object = created;
        _creationOrder.push_back(type);
    }
    return it->second.object;
}

void ServiceRegistry::reset()
{
    // Destroy newest first: later services may hold on to earlier ones.
    while (!_creationOrder.empty()) {
        const std::type_index type = _creationOrder.back();
        _creationOrder.pop_back();
        if (auto it = _entries.find(type); it != _entries.end()) {
            // The entry is emptied before the destructor can run; a lazy service created by that
            // destructor joins the order and is destroyed by this same loop.
            std::shared_ptr<void> doomed = std::move(it->second.object);
            doomed.reset();
        }
    }
    _entries.clear();
}
