/*
 * Mirrors ServiceAppContext into QML properties. An event leads to refresh(), which rereads the
 * holder, stores what differs and signals just those properties. markImageBroken() does not touch
 * the lists itself: it records the address and posts the event that refresh() is subscribed to.
 */
#include "DisplayContext.h"

#include "ContextVariant.h"
#include "Events.h"
#include "ServiceAppContext.h"
#include "ServiceRegistry.h"

namespace {
// Stores the new value; true when it differs from the old one.
template <class T>
bool replace(T& stored, T value)
{
    if (stored == value)
        return false;
    stored = std::move(value);
    return true;
}
} // namespace

DisplayContext::DisplayContext(QObject* parent) : QObject(parent)
{
    _contextSubscription
        = service<ToolsEventBus>().subscribe<EventAppContextChanged>([this](const auto&) { refresh(); });
    // The subscription reports later changes only, so what the holder has at construction is read
    // here.
    refresh();
}

bool DisplayContext::markImageBroken(const QString& url)
{
    if (!service<ServiceAppContext>().markImageBroken(url))
        return false;
    // Reached only for a newly recorded address, so repeated failures of one image do not cause
    // further refreshes.
    service<ToolsEventBus>().post(EventAppContextChanged());
    return true;
}

void DisplayContext::refresh()
{
    const ServiceAppContext& holder = service<ServiceAppContext>();
    const std::optional<AppContext>& context = holder.context();
    // An unchanged revision means the record is neither copied again nor announced. _revision
    // starts empty, which differs from any number, so the first refresh counts as new.
    const bool newContext = _revision != holder.revision();
    if (newContext) {
        _revision = holder.revision();
        _context = contextvariant::toQml(context ? std::make_shared<const AppContext>(*context) : nullptr);
    }

    QVariantList promotions;
    for (const Promotion& promotion : holder.getPromotions())
        promotions.append(contextvariant::fromJson(promotion.toJson()));
    QVariantList recommendations;
    if (context && context->order) {
        for (const Recommendation& dish : context->order->loyalty.recommendations)
            recommendations.append(contextvariant::fromJson(dish.toJson()));
    }
    // All three lists are stored before any signal goes out, so a handler of one signal that reads
    // another property already gets its current value.
    const bool greetingImagesDiffer = replace(_greetingImages, holder.getGreetingPromoImages());
    const bool promotionsDiffer = replace(_promotions, std::move(promotions));
    const bool recommendationsDiffer = replace(_recommendations, std::move(recommendations));

    // The record first: views that read it with the lists see the new one.
    if (newContext)
        emit contextChanged();
    if (greetingImagesDiffer)
        emit greetingImagesChanged();
    if (promotionsDiffer)
        emit promotionsChanged();
    if (recommendationsDiffer)
        emit recommendationsChanged();
}
