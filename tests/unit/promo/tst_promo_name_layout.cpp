/*
 * Checks how a marked-up promotion name is fitted into a box, where the coloured boxes behind its
 * stretches go, and how one-line texts shrink to a width. input() parses the name into items, then
 * builds the spans and a list of box colours from them; layout() turns that into a font size,
 * lines of runs and highlight rectangles. Tests compare these parts with each other, such as a box
 * with the run it sits behind, because text widths depend on the font. The later tests look up box
 * colours in the active design preset and follow font sizes shared through a group.
 */
#include "AutoSizeText.h"
#include "BrandingTestSupport.h"
#include "PromoNameLayout.h"
#include "PromoNameModel.h"
#include "Promotion.h"
#include "ServiceOrvaneDesign.h"
#include "TestMain.h"

#include <QFontMetricsF>
#include <QSignalSpy>

namespace {
// Differs from the Qt::red given to buildSpans, so a box of this colour must have taken it from
// highlightColors and not from a letter colour.
const QColor highlight(255, 30, 30);

TextStyle style(double size, const QString& family = QStringLiteral("PT Sans"), double height = 1.0)
{
    return TextStyle::make(family, size, 0, height, 700);
}

// The layout input of a marked-up name: white letters, every colour stretch on a red box.
PromoNameLayout::Input input(const QString& name, QSizeF box, int maxLines = 3,
    const TextStyle& textStyle = style(60), Qt::Alignment alignment = Qt::AlignLeft)
{
    // The same line limit goes to the name parser and to the layout, so the two can't disagree
    // within one test.
    const QList<TextItem> items
        = Promotion{.name = name, .tags = {}, .imageUrl = {}}.getNameTextItems(maxLines);
    PromoNameLayout::Input in{.spans = ToolsRichText::buildSpans(items, Qt::white, Qt::red, false),
        .highlightColors = {},
        .style = textStyle,
        .alignment = alignment,
        .maxLines = maxLines,
        .available = box,
        .textScale = 1};
    // Uncoloured items get a transparent entry instead of being skipped, which keeps this list as
    // long as the items and in their order. For "Pizza @GENERAL@-30%@GENERAL@" a skipped entry
    // would move the colour of "-30%" to the place of "Pizza".
    for (const TextItem& item : items)
        in.highlightColors.append(isColorType(item.type) ? highlight : QColor(Qt::transparent));
    return in;
}

// Finds the first run whose whole text matches, case included, or returns null, for instance when
// wrapping has split the text. The pointer leads into the given result, so that result has to
// outlive it.
const PromoNameLayout::Run* runWithText(const PromoNameLayout::Result& result, const QString& text)
{
    for (const PromoNameLayout::Line& line : result.lines) {
        for (const PromoNameLayout::Run& run : line.runs) {
            if (run.text == text)
                return &run;
        }
    }
    return nullptr;
}

// Asks the layout's own fit check about one size, with everything else taken from the input, so a
// test can probe the chosen size and its neighbour.
bool fits(const PromoNameLayout::Input& in, double size)
{
    return PromoNameLayout::_checkTextFits(in.spans, in.style, size, in.available, in.maxLines, in.textScale);
}
} // namespace

class TestPromoNameLayout : public QObject {
    Q_OBJECT

private slots:
    // The style size is the upper limit: spare room in the box doesn't make the letters grow.
    void shortNameKeepsTheStyleSize()
    {
        const PromoNameLayout::Result result = PromoNameLayout::layout(input("Sale", {500, 300}));
        QCOMPARE(result.fontSize, 60.0);
        QCOMPARE(result.lines.size(), 1);
        QCOMPARE(result.font.pixelSize(), 60);
    }

    // The largest whole size that fits: one more pixel would not.
    void longNameTakesTheLargestSizeThatFits_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSizeF>("box");
        QTest::newRow("too wide for three lines")
            << "Second dessert at half price every weekday" << QSizeF(320, 300);
        // Here the height is what forces the shrinking: three lines at 60 px need roughly 180, and
        // the box has 120.
        QTest::newRow("too tall for its box") << "Coffee/nand/ncake" << QSizeF(500, 120);
        QTest::newRow("one long word") << "Extraordinarilylongword" << QSizeF(300, 150);
    }
    void longNameTakesTheLargestSizeThatFits()
    {
        QFETCH(QString, name);
        QFETCH(QSizeF, box);
        const PromoNameLayout::Input in = input(name, box);
        const PromoNameLayout::Result result = PromoNameLayout::layout(in);
        // Below 60 proves that shrinking happened, and it keeps the size + 1 tried below within
        // the style size. The lower bound is half of 60, the smallest size a name is shrunk to.
        QVERIFY2(result.fontSize < 60 && result.fontSize >= 30, qPrintable(QString::number(result.fontSize)));
        QCOMPARE(result.fontSize, std::floor(result.fontSize));
        QVERIFY(fits(in, result.fontSize));
        QVERIFY(!fits(in, result.fontSize + 1));
        QVERIFY(result.height <= box.height());
        QVERIFY(result.lines.size() <= 3);
    }

    // Not even half the size fits: ⌊S / 2⌋, cut at the maximum lines.
    void nameThatNeverFitsIsCutAtHalfSize()
    {
        const QString name = "one two three four five six seven eight nine ten eleven twelve";
        // An odd style size makes the rounding visible: 45 / 2 = 22.5 gives 22. The height of 400
        // is ample for two lines, so the width and the line limit are what the name fails on.
        const PromoNameLayout::Result result = PromoNameLayout::layout(input(name, {200, 400}, 2, style(45)));
        QCOMPARE(result.fontSize, 22.0);
        QCOMPARE(result.lines.size(), 2);
    }

    void highlightSitsBehindItsStretch()
    {
        const PromoNameLayout::Result result
            = PromoNameLayout::layout(input("Pizza @GENERAL@-30%@GENERAL@", {500, 300}));
        QCOMPARE(result.highlights.size(), 1);
        const PromoNameLayout::Run* run = runWithText(result, "-30%");
        // Has to come before the run is used: QVERIFY leaves the test when the pointer is null.
        QVERIFY(run);
        const QRectF box = result.highlights.first().rect;
        // The box reaches 6 px past the text on both sides, hence the 12 taken off its width
        // below. Text 100 px wide at x = 150 gets a box from 144 to 256.
        QCOMPARE(box.left(), run->x - 6);
        const double textWidth = QFontMetricsF(result.font).horizontalAdvance("-30%");
        QVERIFY(qAbs(box.width() - 12 - textWidth) < 2);
        QCOMPARE(box.top(), result.lines.first().y);
        QCOMPARE(box.height(), result.lines.first().height);
        QCOMPARE(result.highlights.first().color, highlight);
    }

    // The box is found by the stretch's own place, not by the first occurrence of its text.
    void repeatedWordHighlightsTheMarkedOne()
    {
        const PromoNameLayout::Result result
            = PromoNameLayout::layout(input("Sale @GENERAL@sale@GENERAL@", {600, 300}));
        QCOMPARE(result.highlights.size(), 1);
        // The two words differ in case, so this finds the marked one. Its x above 0 shows that it
        // isn't the word at the start of the line, whose box would begin further left.
        const PromoNameLayout::Run* marked = runWithText(result, "sale");
        QVERIFY(marked && marked->x > 0);
        QCOMPARE(result.highlights.first().rect.left(), marked->x - 6);
    }

    void stretchOverTwoLinesGetsABoxOnEach()
    {
        const PromoNameLayout::Result result = PromoNameLayout::layout(
            input("Gift @SUCCESS@with every second coffee@SUCCESS@", {330, 400}, 3, style(40)));
        QVERIFY(result.lines.size() >= 2);
        QVERIFY(result.highlights.size() >= 2);
        QVERIFY(result.highlights.at(0).rect.top() < result.highlights.at(1).rect.top());
        // 12 px is the side padding alone, so a wider box has some text in front of it.
        for (const PromoNameLayout::Highlight& box : result.highlights)
            QVERIFY(box.rect.width() > 12);
    }

    void brandFamiliesDrawShorterBoxes()
    {
        const PromoNameLayout::Result result = PromoNameLayout::layout(
            input("@GREEN@Sale@GREEN@", {500, 300}, 3, style(60, QStringLiteral("Pragmatica"))));
        QCOMPARE(result.highlights.size(), 1);
        const PromoNameLayout::Line& line = result.lines.first();
        QCOMPARE(result.highlights.first().rect.top(), line.y + 11);
        QCOMPARE(result.highlights.first().rect.height(), line.height - 18);
    }

    void transparentColoursDrawNoBox()
    {
        PromoNameLayout::Input in = input("@HINT@Sale@HINT@", {500, 300});
        // Replaces the list made by input(). The name is one single stretch, so one colour is
        // enough.
        in.highlightColors = {QColor(Qt::transparent)};
        QVERIFY(PromoNameLayout::layout(in).highlights.isEmpty());
    }

    void centredNameIsCentred()
    {
        const PromoNameLayout::Result result = PromoNameLayout::layout(
            input("@GENERAL@Sale@GENERAL@", {500, 300}, 3, style(60), Qt::AlignHCenter));
        const QRectF box = result.highlights.first().rect;
        // 250 is the middle of the 500 px box. The padding is equal on both sides and so doesn't
        // shift the centre.
        QVERIFY2(qAbs(box.center().x() - 250) < 2, qPrintable(QString::number(box.center().x())));
    }

    void leadingPromocodeStartsItsOwnLine()
    {
        const PromoNameLayout::Result result
            = PromoNameLayout::layout(input("!code!SUMMER!code! Pizza", {600, 400}));
        QCOMPARE(result.lines.size(), 2);
        QCOMPARE(result.lines.at(0).runs.first().text, QStringLiteral("SUMMER"));
        // Red is the second colour input() hands to buildSpans, the one for the letters of a promo
        // code.
        QCOMPARE(result.lines.at(0).runs.first().color, QColor(Qt::red));
        // The space between the code and the name must not survive at the start of the new line.
        QCOMPARE(result.lines.at(1).runs.first().text, QStringLiteral("Pizza"));
    }

    // The box colours of the active preset (the getter of its record named in the table); kinds without
    // a colour in a preset draw no box.
    void highlightColourPerPreset_data()
    {
        QTest::addColumn<QString>("preset");
        // The kind travels as an int, so TextItemType needs no meta-type declaration; it is cast
        // back at the comparison.
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("getter");
        QTest::newRow("basic general") << "basic" << int(TextItemType::general) << "colorGeneralFF1E1E";
        QTest::newRow("basic plain 2") << "basic" << int(TextItemType::plain_2) << "colorPlain000000";
        QTest::newRow("basic light") << "basic" << int(TextItemType::light) << "colorLight202020";
        // An empty getter means that the preset has no colour for this kind, so transparent is
        // expected. The same kind does have one in "classic".
        QTest::newRow("basic hint") << "basic" << int(TextItemType::hint) << "";
        QTest::newRow("basic tertiary") << "basic" << int(TextItemType::tertiary) << "";
        QTest::newRow("classic hint") << "classic" << int(TextItemType::hint) << "colorHintFFF1DC";
        QTest::newRow("classic plain 1") << "classic" << int(TextItemType::plain_1) << "colorPlain000000";
        QTest::newRow("classic dark 2") << "classic" << int(TextItemType::dark_2) << "colorDark686868";
        QTest::newRow("classic green") << "classic" << int(TextItemType::green) << "";
        QTest::newRow("modern green") << "modern" << int(TextItemType::green) << "colorGreen00740C";
        QTest::newRow("modern basic 1") << "modern" << int(TextItemType::basic_1) << "colorBasicF0F0F0";
        QTest::newRow("modern superdark") << "modern" << int(TextItemType::superdark) << "";
        QTest::newRow("promo code") << "modern" << int(TextItemType::promocode) << "";
    }
    void highlightColourPerPreset()
    {
        QFETCH(QString, preset);
        QFETCH(int, type);
        QFETCH(QString, getter);
        // The order matters: registration comes before the service lookup, and the preset is set
        // before getColor is asked, because the answer depends on the active preset.
        brandingtest::registerBranding();
        auto& design = service<ServiceOrvaneDesign>();
        design.setDesignConfigType(preset);
        QColor expected(Qt::transparent);
        // Reads the expected colour from the preset record by property name, so the table repeats
        // no colour values. The record is passed as an untyped pointer, so the meta-object must
        // belong to the same type.
        const auto read = [&](const QMetaObject& meta, const void* record) {
            expected
                = meta.property(meta.indexOfProperty(getter.toLatin1())).readOnGadget(record).value<QColor>();
        };
        if (!getter.isEmpty()) {
            if (preset == "basic")
                read(DesignConfigBasic::staticMetaObject, &design.basic());
            else if (preset == "classic")
                read(DesignConfigClassic::staticMetaObject, &design.classic());
            else
                read(DesignConfigModern::staticMetaObject, &design.modern());
        }
        // A named getter has to yield a visible colour; otherwise a transparent result would pass
        // just like a kind without a box.
        QVERIFY(getter.isEmpty() || expected.alpha() > 0);
        QCOMPARE(PromoNameModel::getColor(TextItemType(type)), expected);
        // Empties the registry, so the next row registers its services afresh and doesn't inherit
        // this preset.
        ServiceRegistry::instance().reset();
    }

    void oneLineTextShrinksInStepsOfOne()
    {
        const TextStyle small = style(12);
        // A text that fits keeps the maximum as given, even a fractional one.
        QCOMPARE(AutoSizeText::fittedSize("Tea", small, 14.5, 10, 200), 14.5);
        const double width
            = QFontMetricsF(small.withFontSize(12).font()).horizontalAdvance("Honey cake with cream");
        // The width is that of the text at 12 px plus half a pixel of slack. From 14 the search
        // finds 14 and 13 too wide and stops at 12.
        QCOMPARE(AutoSizeText::fittedSize("Honey cake with cream", small, 14, 10, width + 0.5), 12.0);
        // Nothing down to the minimum fits into 50 px, so the minimum of 10 is returned although
        // the text is still too wide.
        QCOMPARE(
            AutoSizeText::fittedSize("A name far too long to fit anywhere at all", small, 14, 10, 50), 10.0);
    }

    // All names of a bar take the smallest size any of them needed, and grow back when it goes.
    void groupSharesTheSmallestSize()
    {
        // Declared before the texts, so it is destroyed after them and they never outlive the
        // group they point to. The long text sits in a unique_ptr because it has to go in the
        // middle of the test.
        AutoSizeGroup group;
        AutoSizeText shortName;
        auto longName = std::make_unique<AutoSizeText>();
        for (AutoSizeText* text : {&shortName, longName.get()}) {
            text->setTextStyle(style(12));
            text->setMaxFontSize(14);
            text->setMinFontSize(10);
            text->setGroup(&group);
        }
        shortName.setText("Tea");
        longName->setText("Sea-buckthorn tea with honey");
        shortName.setAvailableWidth(150);
        longName->setAvailableWidth(150);
        // neededFontSize is what a text would take on its own, while fontSize is what the group
        // gives it: "Tea" needs 14 but is drawn at the smaller size of the long name.
        QCOMPARE(shortName.neededFontSize(), 14.0);
        QVERIFY(longName->neededFontSize() < 14);
        QCOMPARE(shortName.fontSize(), longName->neededFontSize());
        QCOMPARE(shortName.font().pixelSize(), longName->font().pixelSize());
        // Created only after the setup, so it counts just the signals sent when the long name
        // goes.
        QSignalSpy grown(&shortName, &AutoSizeText::fontChanged);
        longName.reset();
        QCOMPARE(shortName.fontSize(), 14.0);
        QVERIFY(grown.count() >= 1);
    }
};

// Measuring fonts requires a QGuiApplication, so a plain core application wouldn't do for these
// tests.
GS_TEST_MAIN_WITH(QGuiApplication, TestPromoNameLayout)
#include "tst_promo_name_layout.moc"
