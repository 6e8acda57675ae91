#include "AnonymousCardModel.h"

#include "ContextVariant.h"

void AnonymousCardModel::setContext(const QVariant& context)
{
    _context = context;
    const std::shared_ptr<const AppContext> appContext = contextvariant::toContext(context);
    const Loyalty loyalty = appContext && appContext->order ? appContext->order->loyalty : Loyalty{};
    _hasContext = appContext != nullptr;
    _greetingText = loyalty.anonymousGreetingText;
    _loyaltyText = loyalty.anonymousLoyaltyText;
    _qrData = loyalty.anonymousQrData;
    emit changed();
}
