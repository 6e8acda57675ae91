#include "AnonymousCardModel.h"

#include "ContextVariant.h"
#include "ToolsRichText.h"

void AnonymousCardModel::setContext(const QVariant& context)
{
    _context = context;
    const std::shared_ptr<const AppContext> appContext = contextvariant::toContext(context);
    const Loyalty loyalty = appContext && appContext->order ? appContext->order->loyalty : Loyalty{};
    _hasContext = appContext != nullptr;
    _greetingText = loyalty.anonymousGreetingText;
    // Its amounts stay whole on a line, as in a dish name: "₽" never starts a line of its own.
    _loyaltyText = ToolsRichText::prepareDishName(loyalty.anonymousLoyaltyText);
    _qrData = loyalty.anonymousQrData;
    emit changed();
}
