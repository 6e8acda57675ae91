/*
 * Sorts dishes and promotions into carousel pages and works out the next automatic turn.
 * initAllItems() puts the dish groups first and the promotions after them, while nextTurn() needs
 * just a position and a page count, so it keeps no state.
 */
#include "PromoPages.h"

#include "CarouselPaging.h"

#include <cmath>

namespace promopages {

QVariantMap Page::toVariant() const
{
    QVariantList rowList;
    for (const Row& row : rows)
        rowList.append(
            QVariantMap{{QStringLiteral("dishes"), row.dishes}, {QStringLiteral("visible"), row.visible}});
    // A dish page has an invalid promotion value, so QML gets isPromotion to tell the two kinds
    // apart.
    return {
        {QStringLiteral("promotion"), promotion.value_or(QVariant())},
        {QStringLiteral("isPromotion"), promotion.has_value()},
        {QStringLiteral("dishes"), dishes},
        {QStringLiteral("singleDish"), isSingleDish()},
        {QStringLiteral("rows"), rowList},
    };
}

namespace {
QList<Page::Row> rowsOf(const QVariantList& dishes)
{
    const QList<QVariantList> pairs = toDoubleList(dishes);
    QList<Page::Row> rows;
    // Filled from the bottom up: the first pair ends up in the bottom row.
    for (const QVariantList& pair : pairs)
        rows.prepend(Page::Row{.dishes = pair, .visible = true});
    // A lone dish gets the invisible copy too, not just a pair.
    if (rows.size() == 1)
        rows.append(Page::Row{.dishes = rows.first().dishes, .visible = false});
    return rows;
}
} // namespace

QList<Page> initAllItems(const QVariantList& promotions, const QVariantList& recommendations)
{
    QList<Page> pages;
    for (const QVariantList& group : toQuadrupleList(recommendations))
        pages.append(Page{.promotion = std::nullopt, .dishes = group, .rows = rowsOf(group)});
    for (const QVariant& promotion : promotions)
        pages.append(Page{.promotion = promotion, .dishes = {}, .rows = {}});
    return pages;
}

std::optional<Turn> nextTurn(double position, int count)
{
    if (count < 2)
        return std::nullopt;
    // Rounding down makes a half-finished swipe at 30.6 count as page 30, so the turn goes to 31.
    const auto page = static_cast<int>(std::floor(position));
    Turn turn;
    int from = page;
    // Keep a whole round of pages on either side, so a guest can always swipe both ways.
    if (page < count || page + 1 >= virtualPageCount(count) - count) {
        // With 3 pages the strip has 60 and its middle is 30: from page 2 the carousel jumps to
        // 32, then animates to 33. Near the far end, page 55 still turns plainly and page 56
        // jumps.
        from = initialPage(count) + carousel::pageAt(page, count);
        turn.jumpTo = from;
    }
    turn.animateTo = from + 1;
    return turn;
}

} // namespace promopages
