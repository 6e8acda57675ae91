/*
 * Scores text colours by their contrast with a backdrop that may be translucent. The backdrop is
 * laid over black and over white, the lower of the two contrasts counts, and the search stops at
 * the first candidate that reaches the minimum.
 */
#include "ReadableColor.h"

#include <algorithm>
#include <cmath>

namespace readable {
namespace {
double channel(double value)
{
    return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

double luminance(const QColor& color)
{
    const QColor rgb = color.toRgb();
    return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF()) + 0.0722 * channel(rgb.blueF());
}

QColor over(const QColor& top, const QColor& below)
{
    const double alpha = top.alphaF();
    const auto mix = [alpha](double a, double b) { return a * alpha + b * (1 - alpha); };
    return QColor::fromRgbF(static_cast<float>(mix(top.redF(), below.redF())),
        static_cast<float>(mix(top.greenF(), below.greenF())),
        static_cast<float>(mix(top.blueF(), below.blueF())));
}

// The contrast that holds over any picture behind the backdrop.
double worstContrast(const QColor& text, const QColor& backdrop)
{
    return std::min(
        contrastRatio(text, over(backdrop, Qt::black)), contrastRatio(text, over(backdrop, Qt::white)));
}
} // namespace

double contrastRatio(const QColor& a, const QColor& b)
{
    // The 0.05 keeps the divisor above zero: white and black give 1.05 / 0.05 = 21, two equal
    // colours give 1, in either order of the arguments.
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor textColorOn(const QColor& backdrop, const QList<QColor>& candidates, double minimum)
{
    // A contrast is at least 1, so a first candidate always beats the starting 0; an empty list
    // returns this invalid colour.
    QColor best;
    double bestContrast = 0;
    for (const QColor& candidate : candidates) {
        const double contrast = worstContrast(candidate, backdrop);
        if (contrast >= minimum)
            return candidate;
        if (contrast > bestContrast) {
            best = candidate;
            bestContrast = contrast;
        }
    }
    return best;
}

} // namespace readable
