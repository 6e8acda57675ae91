/*
 * Keeps a page count and a current index and derives from them which indicator to draw and its
 * text. Both setters emit the same signal, so a change of either makes bindings read the kind and
 * the text again.
 */
#include "SliderIndicatorModel.h"

#include "CarouselPaging.h"

void SliderIndicatorModel::setCount(int count)
{
    if (count == _count)
        return;
    _count = count;
    emit changed();
}

void SliderIndicatorModel::setCurrentIndex(int currentIndex)
{
    if (currentIndex == _currentIndex)
        return;
    _currentIndex = currentIndex;
    emit changed();
}

QString SliderIndicatorModel::kind() const
{
    switch (carousel::indicatorKind(_count)) {
    case carousel::IndicatorKind::dots:
        return QStringLiteral("dots");
    case carousel::IndicatorKind::counter:
        return QStringLiteral("counter");
    case carousel::IndicatorKind::none:
        break;
    }
    return QStringLiteral("none");
}

QString SliderIndicatorModel::counterText() const
{
    // Outside the counter kind the text is empty, whatever the index is.
    return carousel::indicatorKind(_count) == carousel::IndicatorKind::counter
        ? carousel::counterText(_currentIndex, _count)
        : QString();
}
