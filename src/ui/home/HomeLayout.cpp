/*
 * Derives the flags independently of each other, so showIdle and showPayment can both be true for
 * a paid order that is not marked as opened.
 */
#include "HomeLayout.h"

HomeLayout HomeLayout::decide(
    const std::optional<AppContext>& context, const QStringList& greetingImages, qsizetype promotionCount)
{
    HomeLayout layout;
    // Without a context every flag stays false, even when there are greeting images.
    if (!context)
        return layout;
    const bool orderOpened = context->orderOpened.value_or(false);
    layout.showIdle = !orderOpened && !greetingImages.isEmpty();
    const std::optional<Order>& order = context->order;
    layout.showPayment = context->isPaymentScreen() || (order && order->isPayed());
    layout.hasClient = order && order->client.has_value();
    const qsizetype recommendationCount = order ? order->loyalty.recommendations.size() : 0;
    layout.showPromotions = promotionCount > 0 || recommendationCount > 0;
    return layout;
}
