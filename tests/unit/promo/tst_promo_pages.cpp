/*
 * Checks how dishes and promotions are split into carousel pages, how the carousel turns over a
 * long virtual strip that repeats those pages, and which rows the strip model reports as changed.
 * Page splitting and turning are tested as plain functions in promopages and carousel, then
 * through PromoBarModel, SliderIndicatorModel and PromoStripModel. Real pages and virtual
 * positions are different numbers: a position has to be folded by the page count before it names a
 * page. Each test builds its own models; the service registry is the one piece of shared state,
 * filled and reset within a single test.
 */
#include "CarouselPaging.h"
#include "ImageCacheManager.h"
#include "PromoBarModel.h"
#include "PromoPages.h"
#include "PromoStripModel.h"
#include "ServiceRegistry.h"
#include "SliderIndicatorModel.h"
#include "TestMain.h"

#include <QSignalSpy>
#include <QTemporaryDir>

namespace {
// Numbering starts at 1, so a longer list begins with the same items as a shorter one: named("p",
// 4) is named("p", 3) plus p4. The strip test relies on this to tell kept rows from changed ones.
QVariantList named(const QString& prefix, int count)
{
    QVariantList items;
    for (int i = 1; i <= count; ++i)
        items.append(QVariantMap{{QStringLiteral("name"), prefix + QString::number(i)}});
    return items;
}

// An item without a name gives an empty string instead of being skipped, so the result has as many
// entries as the input.
QStringList namesOf(const QVariantList& items)
{
    QStringList names;
    for (const QVariant& item : items)
        names << item.toMap().value(QStringLiteral("name")).toString();
    return names;
}

// "d1 d2 | d3" for rows top to bottom; "(…)" marks an invisible row.
QString describeRows(const promopages::Page& page)
{
    QStringList rows;
    for (const promopages::Page::Row& row : page.rows) {
        const QString names = namesOf(row.dishes).join(' ');
        rows << (row.visible ? names : "(" + names + ")");
    }
    return rows.join(" | ");
}
} // namespace

class TestPromoPages : public QObject {
    Q_OBJECT

private slots:
    void fiveDishesAndTwoPromotionsMakeFourPages()
    {
        // Dishes come first, at most four to a page, then each promotion gets a page of its own: 5
        // dishes make 4 + 1, and 2 promotions bring the total to 4 pages.
        const QList<promopages::Page> pages = promopages::initAllItems(named("p", 2), named("d", 5));
        // A failed QCOMPARE returns from the test, so the at() calls below are not reached with a
        // shorter list.
        QCOMPARE(pages.size(), 4);
        QCOMPARE(namesOf(pages.at(0).dishes), QStringList({"d1", "d2", "d3", "d4"}));
        QCOMPARE(namesOf(pages.at(1).dishes), QStringList({"d5"}));
        QVERIFY(pages.at(1).isSingleDish());
        QVERIFY(!pages.at(0).isSingleDish());
        QCOMPARE(pages.at(2).promotion->toMap().value("name"), QVariant("p1"));
        QCOMPARE(pages.at(3).promotion->toMap().value("name"), QVariant("p2"));
        QCOMPARE(carousel::indicatorKind(int(pages.size())), carousel::IndicatorKind::dots);
    }

    // Rows are filled from the bottom up; two dishes sit in the upper row over an invisible copy.
    void dishRows_data()
    {
        QTest::addColumn<int>("dishes");
        QTest::addColumn<QString>("rows");
        QTest::newRow("two") << 2 << "d1 d2 | (d1 d2)";
        // The first two dishes take the lower row and the third stands alone above them, so
        // reading from top to bottom gives d3 before d1 d2.
        QTest::newRow("three") << 3 << "d3 | d1 d2";
        QTest::newRow("four") << 4 << "d3 d4 | d1 d2";
    }
    void dishRows()
    {
        QFETCH(int, dishes);
        QFETCH(QString, rows);
        QCOMPARE(describeRows(promopages::initAllItems({}, named("d", dishes)).first()), rows);
    }

    void sevenPagesShowACounter()
    {
        PromoBarModel model;
        model.setPromotions(named("p", 7));
        QCOMPARE(model.pageCount(), 7);
        SliderIndicatorModel indicator;
        indicator.setCount(model.pageCount());
        // initialPage() is a position on the virtual strip, so currentIndexFor() has to turn it
        // into a real index first. Index 0 reads as "1 / 7", and six positions further on index 6
        // reads as "7 / 7".
        indicator.setCurrentIndex(model.currentIndexFor(model.initialPage()));
        QCOMPARE(indicator.kind(), QStringLiteral("counter"));
        QCOMPARE(indicator.counterText(), QStringLiteral("1 / 7"));
        indicator.setCurrentIndex(model.currentIndexFor(model.initialPage() + 6));
        QCOMPARE(indicator.counterText(), QStringLiteral("7 / 7"));
    }

    // The strip starts at page 10 × count; every turn shows the next page, and the strip never runs out
    // in either direction (a jump keeps the page shown the same).
    void turning()
    {
        const int count = 4;
        double position = promopages::initialPage(count);
        QCOMPARE(carousel::pageAt(position, count), 0);
        // Three times as many turns as the strip has pages: a position that only grew would leave
        // the strip, so the loop can pass only if nextTurn() jumps back in time.
        for (int tick = 1; tick <= 3 * promopages::virtualPageCount(count); ++tick) {
            const std::optional<promopages::Turn> turn = promopages::nextTurn(position, count);
            QVERIFY(turn);
            if (turn->jumpTo) {
                QCOMPARE(carousel::pageAt(*turn->jumpTo, count), carousel::pageAt(position, count));
                position = *turn->jumpTo;
            }
            // After a jump, position already holds the new place, so this one check covers turns
            // with and without a jump: the animation moves exactly one page forward.
            QCOMPARE(turn->animateTo, static_cast<int>(position) + 1);
            QVERIFY(turn->animateTo < promopages::virtualPageCount(count));
            // At least one full round of pages must remain behind the new position, which leaves
            // room to swipe back.
            QVERIFY(turn->animateTo - count >= 0);
            position = turn->animateTo;
            // The walk starts on page 0, so the turn number alone gives the page: with 4 pages,
            // turn 5 shows page 1.
            QCOMPARE(carousel::pageAt(position, count), tick % count);
        }
        // Swiped back to the very first virtual page: the next turn still moves on.
        const std::optional<promopages::Turn> fromStart = promopages::nextTurn(0, count);
        // A jump is required here: animating from 0 straight to 1 would leave fewer than count
        // pages behind (1 - 4 is below 0).
        QVERIFY(fromStart && fromStart->jumpTo);
        QCOMPARE(carousel::pageAt(fromStart->animateTo, count), 1);
    }

    void onePageNeverTurns()
    {
        QVERIFY(!promopages::nextTurn(0, 1));
        PromoBarModel model;
        model.setPromotions(named("p", 1));
        QVERIFY(model.turnFrom(0).isEmpty());
        // A single page is not repeated along the strip, so there is nothing to swipe to either.
        QCOMPARE(model.virtualPageCount(), 1);
        QCOMPARE(carousel::indicatorKind(model.pageCount()), carousel::IndicatorKind::none);
        QVERIFY(model.singlePromotion());
    }

    // Pictures to fetch ahead into the image cache: banners, and dish photos apart (they pass through the
    // dish image service).
    void preloadAddresses()
    {
        const QTemporaryDir cacheDir;
        ServiceRegistry::instance().registerInstance<ImageCacheManager>(
            std::make_shared<ImageCacheManager>(cacheDir.path()));
        // The guard also runs when a check fails and returns early, so the registration cannot
        // leak into later tests. Locals are destroyed in reverse order: the model first, then the
        // registry is reset, and the cache directory is removed last.
        const auto unregister = qScopeGuard([] { ServiceRegistry::instance().reset(); });
        PromoBarModel model;
        // An empty address here and a missing one among the dishes below must both be left out of
        // the lists to fetch.
        model.setPromotions(
            {QVariantMap{{"imageUrl", "http://cdn.test/p.jpg"}}, QVariantMap{{"imageUrl", ""}}});
        model.setRecommendations({QVariantMap{{"imageUrl", "http://cdn.test/d 1.jpg"}}, QVariantMap{}});
        QCOMPARE(model.preloadPictures(), QStringList({"http://cdn.test/p.jpg"}));
        // The space in the address comes back as it was given, not percent-encoded.
        QCOMPARE(model.preloadDishPhotos(), QStringList({"http://cdn.test/d 1.jpg"}));
    }

    // New lists of the same content keep the pages (and so the carousel's place).
    void equalListsKeepThePages()
    {
        PromoBarModel model;
        QSignalSpy changed(&model, &PromoBarModel::pagesChanged);
        model.setRecommendations(named("d", 3));
        // This list is a separate object with equal items, so the model has to compare contents to
        // stay silent.
        model.setRecommendations(named("d", 3));
        QCOMPARE(changed.count(), 1);
        model.setPromotions(named("p", 1));
        QCOMPARE(changed.count(), 2);
        QCOMPARE(model.pageCount(), 2);
        QCOMPARE(model.pages().at(1).toMap().value("isPromotion"), QVariant(true));
    }

    // The carousel's strip changes only the rows that come to show another page, adds or removes rows at
    // its end and is never reset, so the delegates of pages that stay are kept.
    void stripChangesOnlyRowsThatShowAnotherPage_data()
    {
        QTest::addColumn<QVariantList>("before");
        QTest::addColumn<QVariantList>("after");
        const QVariantList three = named("p", 3);
        QTest::newRow("the same pages") << three << three;
        QTest::newRow("a page more") << three << named("p", 4);
        // With p2 gone the strip goes from p1 p2 p3 p1 p2 p3 to p1 p3 p1 p3 p1 p3: rows 0 and 5
        // show the same page as before and must not be reported, while rows 1 to 4 must.
        QTest::newRow("the middle page left") << three << QVariantList{three[0], three[2]};
        QTest::newRow("the last page left") << three << named("p", 2);
        QTest::newRow("one page") << three << named("p", 1);
        QTest::newRow("no page") << three << QVariantList{};
        QTest::newRow("from no page") << QVariantList{} << three;
    }
    void stripChangesOnlyRowsThatShowAnotherPage()
    {
        QFETCH(QVariantList, before);
        QFETCH(QVariantList, after);
        const auto rowsFor = [](const QVariantList& pages) {
            return promopages::virtualPageCount(static_cast<int>(pages.size()));
        };
        PromoStripModel strip;
        strip.setPages(before, rowsFor(before));
        QCOMPARE(strip.rowCount(), rowsFor(before));

        // The spies are attached after the first fill, so they count only what the second
        // setPages() emits.
        QSignalSpy changed(&strip, &QAbstractItemModel::dataChanged);
        QSignalSpy reset(&strip, &QAbstractItemModel::modelReset);
        strip.setPages(after, rowsFor(after));
        QCOMPARE(reset.count(), 0);
        QCOMPARE(strip.rowCount(), rowsFor(after));
        // Collecting rows in a set lets the model report changes row by row or in ranges,
        // whichever it does, as dataChanged bounds are inclusive.
        QSet<int> changedRows;
        for (const QList<QVariant>& signal : std::as_const(changed)) {
            for (int row = signal[0].toModelIndex().row(); row <= signal[1].toModelIndex().row(); ++row)
                changedRows.insert(row);
        }
        for (int row = 0; row < strip.rowCount(); ++row) {
            const QVariant page = strip.data(strip.index(row), PromoStripModel::PageRole);
            QCOMPARE(page, after[row % after.size()]);
            // The row test comes first, so before is indexed only for rows the strip already had.
            const bool kept = row < rowsFor(before) && before[row % before.size()] == page;
            // Rows added at the end must not show up in dataChanged, hence the second condition: a
            // new row is neither kept nor changed.
            QCOMPARE(changedRows.contains(row), !kept && row < rowsFor(before));
        }
    }
};

GS_TEST_MAIN_WITH(QCoreApplication, TestPromoPages)
#include "tst_promo_pages.moc"
