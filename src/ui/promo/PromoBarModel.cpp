/*
 * Builds the promo bar's pages from promotions and recommendations and answers the carousel's
 * questions about positions. Either setter rebuilds the page list, hands it to the strip model and
 * then emits pagesChanged, on which the derived properties are read again. The carousel arithmetic
 * is left to the promopages and carousel helpers, which get the real page count from here.
 */
#include "PromoBarModel.h"

#include "CachedImage.h"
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
    // An equal list, as when a binding is evaluated again, must not rebuild the pages under a
    // running carousel.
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
    // virtualPageCount() counts _pages, so the list has to be filled first. The signal follows
    // last, so QML finds pages and strip in step.
    _strip.setPages(_pages, virtualPageCount());
    emit pagesChanged();
}

QStringList PromoBarModel::preloadSources() const
{
    const ImageCacheManager& cache = service<ImageCacheManager>();
    const auto imageOf = [&cache](const QVariant& item) {
        const QString url = item.toMap().value(QStringLiteral("imageUrl")).toString();
        // A failed address becomes an empty one, and the loops below skip entries whose source
        // comes out empty.
        return cache.hasFailed(url) ? QString() : url;
    };
    QStringList sources;
    for (const QVariant& promotion : _promotions) {
        if (const QString source = CachedImage::contextSource(imageOf(promotion)); !source.isEmpty())
            sources.append(source);
    }
    for (const QVariant& dish : _recommendations) {
        if (const QString source = CachedImage::dishSource(imageOf(dish)); !source.isEmpty())
            sources.append(source);
    }
    return sources;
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
    // -1 tells QML that no jump is needed before the animated turn.
    return {{QStringLiteral("jump"), turn->jumpTo.value_or(-1)}, {QStringLiteral("target"), turn->animateTo}};
}

void PromoBarModel::reportBrokenImage(const QString& url, const QString& error) const
{
    logE(QStringLiteral("Failed show ") + url, error);
    // The log entry above is written on every failure; the announcement below goes out only when
    // markImageBroken returns true.
    if (!service<ServiceAppContext>().markImageBroken(url))
        return;
    // The lambda captures nothing, so it may run after this model is gone. The bus is looked up
    // only then, as it may no longer be registered.
    QTimer::singleShot(0, [] {
        if (ServiceRegistry::instance().isRegistered<ToolsEventBus>())
            service<ToolsEventBus>().post(EventAppContextChanged());
    });
}
