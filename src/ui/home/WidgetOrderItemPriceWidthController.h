#pragma once

#include <QFont>
#include <QStringList>

// The width of the order panel's price column. Every price box of the panel takes the width of the
// widest one, so all prices end on one vertical line. The widths are measured from the text and the
// font of each box, so the column is final as soon as the order is known: no box waits for another to
// be laid out, and lines scrolled out of view count as well.
class WidgetOrderItemPriceWidthController {
public:
    // The width of the widest text in the font, in whole pixels; 0 without texts. The column is that,
    // and at least the least width of a price box.
    static double widestText(const QStringList& texts, const QFont& font);
};
