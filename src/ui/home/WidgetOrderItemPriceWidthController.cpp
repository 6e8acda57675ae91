#include "WidgetOrderItemPriceWidthController.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace {
// Prices of many orders pass by in a day; past this many the remembered widths start over.
constexpr qsizetype maxRememberedWidths = 4096;
} // namespace

void WidgetOrderItemPriceWidthController::setFont(const QFont& font)
{
    if (font == _font)
        return;
    _font = font;
    _widths.clear();
}

double WidgetOrderItemPriceWidthController::widestText(const QStringList& texts)
{
    if (_widths.size() > maxRememberedWidths)
        _widths.clear();
    const QFontMetricsF metrics(_font);
    double widest = 0;
    for (const QString& text : texts) {
        auto width = _widths.constFind(text);
        if (width == _widths.constEnd())
            width = _widths.insert(text, metrics.horizontalAdvance(text));
        widest = std::max(widest, *width);
    }
    // Whole pixels, rounded up: a box a fraction narrower than its text would elide it.
    return std::ceil(widest);
}
