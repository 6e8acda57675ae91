#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

// The process-wide registry of services, looked up by type. Kinds: a ready instance, a lazy singleton
// (created at the first lookup and kept), a factory (a new object at every lookup) and a factory with
// two parameters. Everything runs on the GUI thread, so no locking.
class ServiceRegistry {
public:
    static ServiceRegistry& instance();

    template <class T>
    void registerInstance(std::shared_ptr<T> object)
    {
        Entry& entry = replace(typeid(T));
        entry.object = std::move(object);
        _creationOrder.push_back(typeid(T));
    }

    template <class T>
    void registerLazySingleton(std::function<std::shared_ptr<T>()> factory)
    {
        replace(typeid(T)).lazy
            = [factory = std::move(factory)]() -> std::shared_ptr<void> { return factory(); };
    }

    template <class T>
    void registerFactory(std::function<std::unique_ptr<T>()> factory)
    {
        replace(typeid(T)).factory
            = std::make_shared<std::function<std::unique_ptr<T>()>>(std::move(factory));
    }

    template <class T, class A, class B>
    void registerFactoryParam(std::function<std::unique_ptr<T>(A, B)> factory)
    {
        replace(typeid(T)).factory
            = std::make_shared<std::function<std::unique_ptr<T>(A, B)>>(std::move(factory));
    }

    // The instance or lazy singleton registered for T; throws when T is not registered that way.
    template <class T>
    T& get()
    {
        return *getShared<T>();
    }

    template <class T>
    std::shared_ptr<T> getShared()
    {
        return std::static_pointer_cast<T>(resolve(typeid(T)));
    }

    // A new object from the factory registered for T.
    template <class T>
    std::unique_ptr<T> create()
    {
        return (*factoryFor<std::function<std::unique_ptr<T>()>>(typeid(T)))();
    }

    template <class T, class A, class B>
    std::unique_ptr<T> create(A a, B b)
    {
        return (*factoryFor<std::function<std::unique_ptr<T>(A, B)>>(typeid(T)))(std::move(a), std::move(b));
    }

    template <class T>
    bool isRegistered() const
    {
        return _entries.count(typeid(T)) != 0;
    }

    // Whether the lookup of T would return an object that already exists (no construction).
    template <class T>
    bool isCreated() const
    {
        const auto it = _entries.find(typeid(T));
        return it != _entries.end() && it->second.object != nullptr;
    }

    template <class T>
    void unregister()
    {
        _entries.erase(typeid(T));
    }

    // Destroys every service, newest first. Called before the application object goes away, and by tests.
    void reset();

private:
    struct Entry {
        std::shared_ptr<void> object;
        std::function<std::shared_ptr<void>()> lazy;
        std::shared_ptr<void> factory;
    };

    Entry& replace(std::type_index type);
    std::shared_ptr<void> resolve(std::type_index type);

    template <class F>
    F* factoryFor(std::type_index type)
    {
        const auto it = _entries.find(type);
        if (it == _entries.end() || !it->second.factory)
            throw std::logic_error(std::string("no factory registered for ") + type.name());
        return static_cast<F*>(it->second.factory.get());
    }

    std::unordered_map<std::type_index, Entry> _entries;
    std::vector<std::type_index> _creationOrder;
};

// Shorthand for the common lookup of a service.
template <class T>
T& service()
{
    return ServiceRegistry::instance().get<T>();
}
