#pragma once

#include <QList>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

// The pages of the promotions bar and how its carousel turns. Pages hold up to four recommended
// dishes each, then one promotion each. The carousel is a long strip of "virtual" pages: virtual page
// k shows page k mod count, so it turns forever in both directions.
namespace promopages {

// Consecutive groups of up to four (the last one holds the rest).
template <class T>
QList<QList<T>> toQuadrupleList(const QList<T>& items)
{
    QList<QList<T>> groups;
    for (qsizetype i = 0; i < items.size(); i += 4)
        groups.append(items.mid(i, 4));
    return groups;
}

// Consecutive rows of up to two (the last one may hold one).
template <class T>
QList<QList<T>> toDoubleList(const QList<T>& items)
{
    QList<QList<T>> rows;
    for (qsizetype i = 0; i < items.size(); i += 2)
        rows.append(items.mid(i, 2));
    return rows;
}

// One page: a promotion, or a group of dishes laid out as `rows`, top row first. The first two dishes
// sit in the bottom row; a group of two sits in the upper row over an invisible copy of itself, so that
// its cards keep the size of a four-dish page.
struct Page {
    std::optional<QVariant> promotion;
    QVariantList dishes;
    struct Row {
        QVariantList dishes;
        bool visible = true;
    };
    QList<Row> rows;

    bool isSingleDish() const { return !promotion && dishes.size() == 1; }
    QVariantMap toVariant() const;
};

QList<Page> initAllItems(const QVariantList& promotions, const QVariantList& recommendations);

inline int virtualPageCount(int count)
{
    return count > 1 ? 20 * count : count;
}
inline int initialPage(int count)
{
    return count > 1 ? 10 * count : 0;
}

// One automatic turn from a scroll position: an optional jump without animation (back to the middle of
// the strip once the position nears one of its ends; the page shown stays the same), then an animated
// turn to the next page. None with fewer than two pages.
struct Turn {
    std::optional<int> jumpTo;
    int animateTo = 0;
};
std::optional<Turn> nextTurn(double position, int count);

} // namespace promopages
