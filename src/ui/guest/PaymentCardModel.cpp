#include "PaymentCardModel.h"

#include "ContextVariant.h"

void PaymentCardModel::setContext(const QVariant& context)
{
    _context = context;
    const std::shared_ptr<const AppContext> appContext = contextvariant::toContext(context);
    const Order order = appContext && appContext->order ? *appContext->order : Order{};
    _paid = order.isPayed();
    const qint64 earned = order.loyalty.orderPointsEarned;
    _pointsToAnnounce = _paid && earned >= 1 && order.client ? earned : 0;
    _clientName = order.client ? order.client->name : QString();
    emit changed();
}

QString PaymentCardModel::successMessage(const QString& anonymousText, const QString& namedTemplate) const
{
    // The named text leads into the points line ("Анна, вам начислено" + "+57 баллов"): without points to
    // announce it would stop mid-sentence, so the guest is thanked instead.
    if (_clientName.isEmpty() || _pointsToAnnounce == 0)
        return anonymousText;
    QString message = namedTemplate;
    const qsizetype at = message.indexOf(QStringLiteral("%s"));
    return at < 0 ? message : message.replace(at, 2, _clientName);
}
