#include "DisplayContext.h"

#include "ContextVariant.h"
#include "Events.h"
#include "ServiceAppContext.h"
#include "ServiceRegistry.h"

DisplayContext::DisplayContext(QObject* parent) : QObject(parent)
{
    _contextSubscription = service<ToolsEventBus>().subscribe<EventAppContextChanged>([this](const auto&) {
        refresh();
        emit changed();
    });
    refresh();
}

bool DisplayContext::markImageBroken(const QString& url)
{
    if (!service<ServiceAppContext>().markImageBroken(url))
        return false;
    service<ToolsEventBus>().post(EventAppContextChanged());
    return true;
}

void DisplayContext::refresh()
{
    const ServiceAppContext& holder = service<ServiceAppContext>();
    const std::optional<AppContext>& context = holder.context();
    _context = contextvariant::toQml(context ? std::make_shared<const AppContext>(*context) : nullptr);
    _greetingImages = holder.getGreetingPromoImages();
    _promotions.clear();
    for (const Promotion& promotion : holder.getPromotions())
        _promotions.append(contextvariant::fromJson(promotion.toJson()));
    _recommendations.clear();
    if (context && context->order) {
        for (const Recommendation& dish : context->order->loyalty.recommendations)
            _recommendations.append(contextvariant::fromJson(dish.toJson()));
    }
}
