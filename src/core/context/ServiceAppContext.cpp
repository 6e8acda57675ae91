#include "ServiceAppContext.h"

#include "Events.h"
#include "SecretMask.h"
#include "ServiceRegistry.h"

#include <utility>

namespace {
// The guest's phone and card number as written and as bare digits: a line that repeats one of them
// anywhere (a request, an error text) is masked like a credential.
QStringList guestNumbers(const std::optional<AppContext>& context)
{
    QStringList numbers;
    if (!context || !context->order || !context->order->client)
        return numbers;
    const Client& client = *context->order->client;
    for (const QString& number : {client.phoneNumber, client.cardNumber}) {
        QString digits = number;
        digits.removeIf([](QChar c) { return !c.isDigit(); });
        for (const QString& form : {number.trimmed(), digits}) {
            if (!form.isEmpty() && !numbers.contains(form))
                numbers.append(form);
        }
    }
    return numbers;
}
} // namespace

void ServiceAppContext::maskGuestNumbers()
{
    SecretMask::replace(QStringLiteral("Client"), guestNumbers(_context));
}

void ServiceAppContext::setContext(AppContext context)
{
    // The context it replaces is let go only after the listeners ran: freeing a long order's records
    // would otherwise hold back the screens.
    const std::optional<AppContext> replaced = std::exchange(_context, std::move(context));
    maskGuestNumbers();
    ++_revision;
    service<ToolsEventBus>().post(EventAppContextChanged{});
}

void ServiceAppContext::clear()
{
    _context.reset();
    maskGuestNumbers();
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
