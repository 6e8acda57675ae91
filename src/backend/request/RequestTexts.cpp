/*
 * Supplies the framework's texts, asking the registry at each call, so texts registered later
 * apply from then on.
 */
#include "RequestTexts.h"

#include "ServiceRegistry.h"

QString DefaultRequestTexts::errorConnection() const
{
    return QStringLiteral("Не удалось подключиться к интернету");
}

QString DefaultRequestTexts::errorUnknown() const
{
    return QStringLiteral("Что-то пошло не так");
}

QString DefaultRequestTexts::authErrorTitle() const
{
    return QStringLiteral("Не удалось войти в аккаунт");
}

const RequestTexts& requestTexts()
{
    // Static because a reference to it is returned and must stay valid after the call.
    static const DefaultRequestTexts builtIn;
    ServiceRegistry& registry = ServiceRegistry::instance();
    if (registry.isRegistered<RequestTexts>())
        return registry.get<RequestTexts>();
    return builtIn;
}
