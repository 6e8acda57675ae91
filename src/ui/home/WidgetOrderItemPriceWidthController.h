#pragma once

#include <QFont>
#include <QHash>
#include <QStringList>

// The width of the order panel's price column. Every price box of the panel takes the width of the
// widest one, so all prices end on one vertical line. The widths are measured from the text and the
// font of each box, so the column is final as soon as the order is known: no box waits for another to
// be laid out, and lines scrolled out of view count as well.
class WidgetOrderItemPriceWidthController {
public:
    const QFont& font() const { return _font; }
    // The font of the price boxes; a new one forgets the widths measured in the old.
    void setFont(const QFont& font);

    // The width of the widest text in the font, in whole pixels; 0 without texts. The column is that,
    // and at least the least width of a price box. A text measured once is not measured again: the next
    // context repeats most prices of the last.
    double widestText(const QStringList& texts);

private:
    QFont _font;
    QHash<QString, double> _widths;
};
