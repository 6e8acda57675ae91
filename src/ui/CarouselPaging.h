#pragma once

#include <QString>

// The arithmetic shared by the endless carousels (the idle screen's greeting pictures and the promotions
// bar): page k of the page view shows item k modulo the number of items, and the page indicator
// underneath tells where the guest is.
namespace carousel {

// The item (0 … count − 1) a scroll position, in pages, shows: the position rounded (a fraction above
// one half goes up, exactly one half stays) and reduced modulo count; 0 without items or position.
int pageAt(double position, int count);

// The page indicator: nothing below two pages, dots up to five, a counter ("3 / 7") from six.
enum class IndicatorKind { none, dots, counter };
IndicatorKind indicatorKind(int count);
QString counterText(int index, int count);

} // namespace carousel
