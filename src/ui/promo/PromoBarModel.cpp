#include "PromoBarModel.h"

#include "CarouselPaging.h"
#include "Events.h"
#include "ImageCacheManager.h"
#include "Log.h"
#include "PromoPages.h"
#include "ServiceAppContext.h"
#include "ServiceRegistry.h"
#include "ToolsEventBus.h"

#include <QTimer>

PromoBarModel::PromoBarModel(QObject* parent) : QObject(parent) { }

void PromoBarModel::setPromotions(const QVariantList& promotions)
{
    if (promotions == _promotions)
        return;
    _promotions = promotions;
    initAllItems();
}

void PromoBarModel::setRecommendations(const QVariantList& recommendations)
{
    if (recommendations == _recommendations)
        return;
    _recommendations = recommendations;
    initAllItems();
}

void PromoBarModel::initAllItems()
{
    _pages.clear();
    for (const promopages::Page& page : promopages::initAllItems(_promotions, _recommendations))
        _pages.append(page.toVariant());
    _strip.setPages(_pages, virtualPageCount());
    emit pagesChanged();
}

namespace {
QStringList picturesToPreload(const QVariantList& items)
{
    const ImageCacheManager& cache = service<ImageCacheManager>();
    QStringList addresses;
    for (const QVariant& item : items) {
        const QString url = item.toMap().value(QStringLiteral("imageUrl")).toString();
        if (!url.isEmpty() && !cache.hasFailed(url))
            addresses.append(url);
    }
    return addresses;
}
} // namespace

QStringList PromoBarModel::preloadPictures() const
{
    return picturesToPreload(_promotions);
}

QStringList PromoBarModel::preloadDishPhotos() const
{
    return picturesToPreload(_recommendations);
}

int PromoBarModel::virtualPageCount() const
{
    return promopages::virtualPageCount(pageCount());
}

int PromoBarModel::initialPage() const
{
    return promopages::initialPage(pageCount());
}

int PromoBarModel::currentIndexFor(double position) const
{
    return carousel::pageAt(position, pageCount());
}

QVariantMap PromoBarModel::turnFrom(double position) const
{
    const std::optional<promopages::Turn> turn = promopages::nextTurn(position, pageCount());
    if (!turn)
        return {};
    return {{QStringLiteral("jump"), turn->jumpTo.value_or(-1)}, {QStringLiteral("target"), turn->animateTo}};
}

void PromoBarModel::reportBrokenImage(const QString& url, const QString& error) const
{
    logE(QStringLiteral("Failed show ") + url, error);
    if (!service<ServiceAppContext>().markImageBroken(url))
        return;
    QTimer::singleShot(0, [] {
        if (ServiceRegistry::instance().isRegistered<ToolsEventBus>())
            service<ToolsEventBus>().post(EventAppContextChanged());
    });
}
