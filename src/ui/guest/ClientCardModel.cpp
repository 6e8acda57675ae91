/*
 * Flattens a display context into the plain values the card binds to, recomputing all of them
 * before the single signal goes out.
 */
#include "ClientCardModel.h"

#include "ContextVariant.h"
#include "ToolsMapper.h"

void ClientCardModel::setContext(const QVariant& context)
{
    _context = context;
    const std::shared_ptr<const AppContext> appContext = contextvariant::toContext(context);
    // Without a context or an order, default records stand in, so the previous guest's values are
    // overwritten rather than kept.
    const Order order = appContext && appContext->order ? *appContext->order : Order{};
    const Client client = order.client.value_or(Client{});
    const Loyalty& loyalty = order.loyalty;
    _hasClient = order.client.has_value();
    _name = client.name;
    _imageUrl = client.imageUrl;
    _greetingMessage = loyalty.clientGreetingMessage;
    _usesRecommendationsHeading = !loyalty.recommendations.isEmpty() && loyalty.promotions.isEmpty();
    _bonusEarnEnabled = loyalty.bonusEarnEnabled;
    _pointsText = ToolsMapper::roundPrice_optionalDot(double(loyalty.clientPointsTotal));
    emit changed();
}
