#pragma once

#include <QColor>
#include <QList>

// Text colours that stay readable on their background: small labels over pictures (the carousels' page
// counter) sit on a translucent backdrop whose colour depends on the picture behind it.
namespace readable {

// The contrast ratio of two opaque colours (1 … 21), from their relative luminance in sRGB.
double contrastRatio(const QColor& a, const QColor& b);

// The first of the candidates (in order of preference) whose contrast with the backdrop is at least
// `minimum` whatever lies behind the backdrop (a translucent backdrop is taken over black and over
// white); the candidate with the best such contrast when none reaches it.
QColor textColorOn(const QColor& backdrop, const QList<QColor>& candidates, double minimum = 4.5);

} // namespace readable
