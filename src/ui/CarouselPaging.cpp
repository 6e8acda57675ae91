/*
 * Maps an endless scroll position to an item and words the page indicator.
 */
#include "CarouselPaging.h"

#include <cmath>

namespace carousel {

int pageAt(double position, int count)
{
    if (count <= 0 || !std::isfinite(position))
        return 0;
    const double whole = std::floor(position);
    // With three items, -0.6 floors to -1 with 0.4 left, stays -1 and becomes item 2 below; 7.6
    // goes up to 8, also item 2.
    const auto rounded = static_cast<long long>(whole) + (position - whole > 0.5 ? 1 : 0);
    const long long index = rounded % count;
    return static_cast<int>(index < 0 ? index + count : index);
}

IndicatorKind indicatorKind(int count)
{
    if (count < 2)
        return IndicatorKind::none;
    return count <= 5 ? IndicatorKind::dots : IndicatorKind::counter;
}

QString counterText(int index, int count)
{
    return QStringLiteral("%1 / %2").arg(index + 1).arg(count);
}

} // namespace carousel
