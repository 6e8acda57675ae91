#include "IdleCarouselModel.h"

#include "Log.h"
#include "ServiceAppContext.h"
#include "ServiceRegistry.h"

#include <cmath>

int IdleCarouselModel::indexForPosition(double position, int count)
{
    if (count <= 0 || !std::isfinite(position))
        return 0;
    const double whole = std::trunc(position);
    const qint64 page = qint64(whole) + (position - whole > 0.5 ? 1 : 0);
    return int(((page % count) + count) % count);
}

int IdleCarouselModel::turnStartPage(double position, int count)
{
    const int page = std::isfinite(position) ? int(std::trunc(position)) : 0;
    return count > 0 && page > count ? page % count : page;
}

QString IdleCarouselModel::indicatorKind(int count)
{
    if (count < 2)
        return QStringLiteral("none");
    return count <= 5 ? QStringLiteral("dots") : QStringLiteral("counter");
}

QString IdleCarouselModel::counterText(int index, int count)
{
    return QStringLiteral("%1 / %2").arg(index + 1).arg(count);
}

bool IdleCarouselModel::recordBrokenImage(const QString& prefix, const QString& url, const QString& error)
{
    logE(prefix + url, error);
    return service<ServiceAppContext>().markImageBroken(url);
}
