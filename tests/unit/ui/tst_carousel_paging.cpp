#include "CarouselPaging.h"
#include "ReadableColor.h"
#include "ReadableColors.h"
#include "SliderIndicatorModel.h"
#include "TestMain.h"

#include <QSignalSpy>

#include <limits>

// The arithmetic both carousels share: the idle screen's greeting pictures and the promotions bar.
class TestCarouselPaging : public QObject {
    Q_OBJECT

private slots:
    // The page position rounds up only past one half and wraps around the number of items. The promotions
    // bar starts its strip at page 10 × count.
    void pageAt_data()
    {
        QTest::addColumn<double>("position");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("index");
        QTest::newRow("start") << 0.0 << 3 << 0;
        QTest::newRow("half way stays") << 1.5 << 3 << 1;
        QTest::newRow("past half goes up") << 1.51 << 3 << 2;
        QTest::newRow("wraps") << 3.0 << 3 << 0;
        QTest::newRow("far out") << 3000002.0 << 3 << 2;
        QTest::newRow("one item") << 7.0 << 1 << 0;
        QTest::newRow("no items") << 4.0 << 0 << 0;
        QTest::newRow("no position (not a number)") << std::numeric_limits<double>::quiet_NaN() << 3 << 0;
        QTest::newRow("start of the bar's strip") << 40.0 << 4 << 0;
        QTest::newRow("strip: half rounds down") << 40.5 << 4 << 0;
        QTest::newRow("strip: above half rounds up") << 40.51 << 4 << 1;
        QTest::newRow("strip: wraps round") << 43.7 << 4 << 0;
    }
    void pageAt()
    {
        QFETCH(double, position);
        QFETCH(int, count);
        QFETCH(int, index);
        QCOMPARE(carousel::pageAt(position, count), index);
    }

    // Nothing for one page, dots up to five, a counter of the current page from six.
    void indicator_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("current");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("counterText");
        QTest::newRow("none") << 0 << 0 << "none"
                              << "";
        QTest::newRow("one") << 1 << 0 << "none"
                             << "";
        QTest::newRow("two") << 2 << 1 << "dots"
                             << "";
        QTest::newRow("five") << 5 << 4 << "dots"
                              << "";
        QTest::newRow("six") << 6 << 0 << "counter"
                             << "1 / 6";
        QTest::newRow("seven, second") << 7 << 1 << "counter"
                                       << "2 / 7";
        QTest::newRow("seven, last") << 7 << 6 << "counter"
                                     << "7 / 7";
    }
    void indicator()
    {
        QFETCH(int, count);
        QFETCH(int, current);
        SliderIndicatorModel indicator;
        QSignalSpy changed(&indicator, &SliderIndicatorModel::changed);
        indicator.setCount(count);
        indicator.setCurrentIndex(current);
        QTEST(indicator.kind(), "kind");
        QTEST(indicator.counterText(), "counterText");
        QCOMPARE(changed.count(), int(count != 0) + int(current != 0));
    }

    // The page counter's text is the preset's colour when it reads well on its translucent backdrop over
    // any picture, else the first colour that does, else the best there is.
    void counterTextStaysReadable_data()
    {
        QTest::addColumn<QColor>("backdrop");
        QTest::addColumn<QVariantList>("candidates");
        QTest::addColumn<QColor>("expected");
        const QColor light(0xF8, 0xF8, 0xF8);
        const QColor dark(0x10, 0x10, 0x10);
        const QColor grey(0x30, 0x30, 0x30);
        QTest::newRow("dark text on a light backdrop")
            << QColor::fromRgbF(1, 1, 1, 0.8f) << QVariantList{dark, light} << dark;
        QTest::newRow("dark grey on a dark backdrop gives way")
            << QColor::fromRgbF(0, 0, 0, 0.7f) << QVariantList{grey, dark, light} << light;
        QTest::newRow("none reads well: the best")
            << QColor::fromRgbF(0.5f, 0.5f, 0.5f, 0.2f) << QVariantList{grey, light} << grey;
    }
    void counterTextStaysReadable()
    {
        QFETCH(QColor, backdrop);
        QFETCH(QVariantList, candidates);
        QFETCH(QColor, expected);
        QCOMPARE(ReadableColors::textColorOn(backdrop, candidates), expected);
        QCOMPARE(qRound(readable::contrastRatio(Qt::black, Qt::white)), 21);
    }
};

GS_TEST_MAIN_WITH(QCoreApplication, TestCarouselPaging)
#include "tst_carousel_paging.moc"
