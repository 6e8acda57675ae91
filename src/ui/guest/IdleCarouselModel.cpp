/*
 * Does the page arithmetic without any state of its own and leaves the record of broken images to
 * ServiceAppContext.
 */
#include "IdleCarouselModel.h"

#include "CarouselPaging.h"
#include "Log.h"
#include "ServiceAppContext.h"
#include "ServiceRegistry.h"

#include <cmath>

int IdleCarouselModel::indexForPosition(double position, int count)
{
    return carousel::pageAt(position, count);
}

int IdleCarouselModel::turnStartPage(double position, int count)
{
    const int page = std::isfinite(position) ? int(std::trunc(position)) : 0;
    // With 3 images page 7 becomes 1, but page 3 stays 3: only pages past the count are folded.
    return count > 0 && page > count ? page % count : page;
}

bool IdleCarouselModel::recordBrokenImage(const QString& prefix, const QString& url, const QString& error)
{
    logE(prefix + url, error);
    return service<ServiceAppContext>().markImageBroken(url);
}
