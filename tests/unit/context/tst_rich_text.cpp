/*
 * Promotion names with markup are parsed into typed text items and compared with an expected list;
 * further tests turn such items into coloured spans and put non-breaking spaces into dish prices.
 * Each _data slot fills the rows that the slot of the same name is then run with, one call per
 * row. Small helpers build names and items with the other fields left empty, so a row shows just
 * what the markup decides.
 */
#include "Promotion.h"
#include "TestMain.h"
#include "ToolsRichText.h"

namespace {
TextItem item(const QString& text, TextItemType type = TextItemType::text)
{
    return TextItem{.text = text, .type = type, .args = {}};
}

// Goes through a Promotion that has a name and nothing else, because the parser is reached through
// getNameTextItems. A maxLines of 0 sets no limit.
QList<TextItem> nameItems(const QString& name, int maxLines = 0)
{
    return Promotion{.name = name, .tags = {}, .imageUrl = {}}.getNameTextItems(maxLines);
}

QString describe(const QList<TextItem>& items)
{
    QStringList lines;
    for (const TextItem& entry : items)
        lines << entry.toString();
    return lines.join(QChar(u'\n'));
}
} // namespace

using TextItems = QList<TextItem>;

class TestRichText : public QObject {
    Q_OBJECT

private slots:
    void nameMarkup_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("maxLines");
        QTest::addColumn<TextItems>("expected");
        QTest::newRow("colour stretch at the end")
            << "Pizza @GENERAL@-30%@GENERAL@" << 0
            << TextItems{item("Pizza "), item("-30%", TextItemType::general)};
        QTest::newRow("name that is one stretch")
            << "@GENERAL@Sale@GENERAL@" << 0 << TextItems{item("Sale", TextItemType::general)};
        QTest::newRow("tags in any case")
            << "a @Green@b@gReEn@ c" << 0
            << TextItems{item("a "), item("b", TextItemType::green), item(" c")};
        // A tag with no text after it opens nothing, so it stays in the text as typed.
        QTest::newRow("unclosed tag stays visible")
            << "Sale @GENERAL@" << 0 << TextItems{item("Sale @GENERAL@")};
        QTest::newRow("empty stretch stays visible")
            << "Sale @GENERAL@@GENERAL@" << 0 << TextItems{item("Sale @GENERAL@@GENERAL@")};
        QTest::newRow("unpaired tag colours the rest")
            << "a @GREEN@b" << 0 << TextItems{item("a "), item("b", TextItemType::green)};
        QTest::newRow("two kinds of stretch")
            << "@HINT@x@HINT@ and @SECONDARY_V2@y@SECONDARY_V2@" << 0
            << TextItems{item("x", TextItemType::hint), item(" and "), item("y", TextItemType::secondaryV2)};
        // The name begins with the code, so a line feed goes in after the space that follows it: "
        // Pizza" becomes " \nPizza".
        QTest::newRow("promo code at the start breaks the line after its space")
            << "!code!SUMMER!code! Pizza" << 0
            << TextItems{item("SUMMER", TextItemType::promocode), item(" \nPizza")};
        QTest::newRow("promo code later stays on its line")
            << "Pizza !CODE!SUMMER!code! today" << 0
            << TextItems{item("Pizza "), item("SUMMER", TextItemType::promocode), item(" today")};
        QTest::newRow("empty promo code is removed")
            << "Pizza!code!!code! today" << 0 << TextItems{item("Pizza today")};
        // Both blanks go first, so the code counts as the start of the name and gets its line
        // break; in the other order the blanks would hide it from that rule.
        QTest::newRow("leading blanks are dropped before the promo code rule")
            << "  !code!A!code! b" << 0 << TextItems{item("A", TextItemType::promocode), item(" \nb")};
        // The code is cut out first and each side is then parsed alone: "@GREEN@a " has an
        // unpaired tag that colours the rest, while " b@GREEN@" has a tag with nothing behind it,
        // which stays visible.
        QTest::newRow("promo code splits a colour stretch")
            << "@GREEN@a !code!X!code! b@GREEN@" << 0
            << TextItems{
                   item("a ", TextItemType::green), item("X", TextItemType::promocode), item(" b@GREEN@")};
        QTest::newRow("tag inside a stretch is shown literally")
            << "@GREEN@a @ERROR@b@ERROR@@GREEN@" << 0
            << TextItems{item("a @ERROR@b@ERROR@", TextItemType::green)};
        // The match runs from the first !hide! to the last, so the y between the pairs goes too.
        // The blank before and the blank after remain, which gives two in a row.
        QTest::newRow("hidden parts are greedy")
            << "x !hide!a!hide! y !hide!b!hide! z" << 0 << TextItems{item("x  z")};
        // In C++ source \\n is a backslash and the letter n, one of the two spellings of a break
        // in a name, not a line feed.
        QTest::newRow("hidden part across lines") << "x!hide!a\\nb!hide!y" << 0 << TextItems{item("xy")};
        QTest::newRow("both line break spellings") << "a\\nb/nc" << 0 << TextItems{item("a\nb\nc")};
        // The lines are "a", "!hide!b" and "c!hide!". Keeping two drops the closing marker, and
        // the one left has no partner, so it shows as text.
        QTest::newRow("max lines cut before hiding")
            << "a/n!hide!b/nc!hide!" << 2 << TextItems{item("a\n!hide!b")};
        QTest::newRow("max lines keep the first lines")
            << "one/ntwo/nthree" << 2 << TextItems{item("one\ntwo")};
        QTest::newRow("zero max lines keeps every line")
            << "one/ntwo/nthree" << 0 << TextItems{item("one\ntwo\nthree")};
        // The break added after the code uses up one of the two lines: A, then b, so c is cut.
        QTest::newRow("leading promo code counts its own line")
            << "!code!A!code! b/nc" << 2 << TextItems{item("A", TextItemType::promocode), item(" \nb")};
    }
    void nameMarkup()
    {
        QFETCH(QString, name);
        QFETCH(int, maxLines);
        QFETCH(TextItems, expected);
        const TextItems items = nameItems(name, maxLines);
        // Both lists are written out on failure, since a bare false would not show where the split
        // or a type went wrong.
        QVERIFY2(
            items == expected, qPrintable(describe(items) + "\n--- expected ---\n" + describe(expected)));
    }

    void everyColourTagHasItsType()
    {
        for (const TextItemColorTag& tag : textItemColorTags) {
            // Both %1 places take the same tag, giving a name such as "a @GREEN@b@GREEN@".
            const QString name = QStringLiteral("a %1b%1").arg(QString::fromLatin1(tag.tag));
            QCOMPARE(nameItems(name), (TextItems{item("a "), item("b", tag.type)}));
            QVERIFY(isColorType(tag.type));
        }
        QVERIFY(!isColorType(TextItemType::promocode));
        QVERIFY(!isColorType(TextItemType::text));
    }

    void textForm()
    {
        QCOMPARE(item("Sale", TextItemType::generalV2).toString(),
            QStringLiteral("TextItem(text[Sale] type[TextItemType.generalV2] args[])"));
    }

    void spansTakeTheirColours()
    {
        const QColor base(1, 2, 3);
        const QColor brand(200, 0, 0);
        const TextItems items{item("Sale "), item("code", TextItemType::promocode),
            item("x", TextItemType::general),
            TextItem{.text = "write", .type = TextItemType::email, .args = "a@b.c"}};
        // With the last argument true the text comes back in capitals, hence "SALE " for "Sale ".
        const QList<TextSpan> spans = ToolsRichText::buildSpans(items, base, brand, true);
        QCOMPARE(spans.size(), 4);
        QCOMPARE(spans.at(0).text, QStringLiteral("SALE "));
        QCOMPARE(spans.at(0).color, base);
        QCOMPARE(spans.at(1).color, brand);
        QCOMPARE(spans.at(2).color, base); // only the box behind a colour stretch is coloured
        QCOMPARE(spans.at(3).link, QStringLiteral("mailto:a@b.c"));
        // An invalid base colour falls back to white.
        QCOMPARE(
            ToolsRichText::buildSpans({item("a")}, QColor(), brand, false).first().color, QColor(Qt::white));
    }

    void dishNamePricesDoNotBreak_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("thousands") << "Сет 1 250 ₽ за двоих"
                                   << "Сет 1\u00A0250\u00A0₽ за двоих";
        QTest::newRow("plain price") << "Суп 390 ₽"
                                     << "Суп 390\u00A0₽";
        QTest::newRow("two prices") << "12 ₽ или 1 000 ₽"
                                    << "12\u00A0₽ или 1\u00A0000\u00A0₽";
        // Without a ₽ the digits are not taken for a price, so the blank stays.
        QTest::newRow("no sign") << "Суп 1 250"
                                 << "Суп 1 250";
    }
    void dishNamePricesDoNotBreak()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(ToolsRichText::prepareDishName(name), expected);
    }
};

// The Q_OBJECT class is defined in a .cpp, so its moc output must be included after it.
GS_TEST_MAIN_WITH(QCoreApplication, TestRichText)
#include "tst_rich_text.moc"
