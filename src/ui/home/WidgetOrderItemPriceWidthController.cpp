#include "WidgetOrderItemPriceWidthController.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

double WidgetOrderItemPriceWidthController::widestText(const QStringList& texts, const QFont& font)
{
    const QFontMetricsF metrics(font);
    double widest = 0;
    for (const QString& text : texts)
        widest = std::max(widest, metrics.horizontalAdvance(text));
    // Whole pixels, rounded up: a box a fraction narrower than its text would elide it.
    return std::ceil(widest);
}
