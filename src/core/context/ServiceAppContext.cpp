#include "ServiceAppContext.h"

#include "Events.h"
#include "ServiceRegistry.h"

#include <utility>

void ServiceAppContext::setContext(AppContext context)
{
    // The context it replaces is let go only after the listeners ran: freeing a long order's records
    // would otherwise hold back the screens.
    const std::optional<AppContext> replaced = std::exchange(_context, std::move(context));
    ++_revision;
    service<ToolsEventBus>().post(EventAppContextChanged{});
}

void ServiceAppContext::clear()
{
    _context.reset();
    ++_revision;
    service<ToolsEventBus>().post(EventAppContextChanged{});
}

bool ServiceAppContext::markImageBroken(const QString& url)
{
    if (_brokenImageUrls.contains(url))
        return false;
    _brokenImageUrls.append(url);
    return true;
}

QStringList ServiceAppContext::getGreetingPromoImages() const
{
    QStringList images;
    if (!_context)
        return images;
    for (const QString& url : _context->greetingPromoImages) {
        if (!_brokenImageUrls.contains(url))
            images.append(url);
    }
    return images;
}

QList<Promotion> ServiceAppContext::getPromotions() const
{
    QList<Promotion> promotions;
    if (!_context || !_context->order)
        return promotions;
    for (const Promotion& promotion : _context->order->loyalty.promotions) {
        if (!_brokenImageUrls.contains(promotion.imageUrl))
            promotions.append(promotion);
    }
    return promotions;
}
