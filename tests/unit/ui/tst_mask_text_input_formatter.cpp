#include "MaskTextInputFormatter.h"
#include "TestMain.h"

namespace {
// Only # stands for an entered character, one digit. Everything else in a mask is a literal,
// including the 7 in "+7 (###)".
MaskTextInputFormatter::Filter digits()
{
    return {{QLatin1Char('#'), QRegularExpression(QStringLiteral("\\d"))}};
}

// What an input does for one edit, applied through the formatter as the input would report it.
class InputStandIn {
public:
    explicit InputStandIn(QString mask) : formatter(digits(), std::move(mask)) { }

    // One step: "type:TEXT" (each character as its own key press), "paste:TEXT" (at once), "back"
    // (backspace), "caret:N" (moves the caret), "select:FROM:TO".
    void apply(const QString& step)
    {
        // This splits at every colon, so "select:0:4" gives three parts, and typed text cannot
        // itself hold a colon.
        const QStringList parts = step.split(QLatin1Char(':'));
        const QString& kind = parts.first();
        if (kind == u"type") {
            // Each character is an edit of its own on the value the last one left: in "type:1a2"
            // the letter is already gone when the 2 arrives.
            for (QChar c : parts.value(1))
                insert(QString(c));
        } else if (kind == u"paste") {
            // Pasted text is cut from the whole step, not from the parts, so colons in it survive.
            // For "paste:56" the cut starts at 6, five letters plus the colon.
            insert(step.mid(int(kind.size()) + 1));
        } else if (kind == u"back") {
            TextEditingValue next = value;
            // A selection is removed as a whole and the caret falls to its start. This needs
            // selectionStart to be the smaller end. At position 0 with nothing selected the value
            // stays as it is but is still reported, which the third "back" on "12" exercises.
            if (value.selectionStart != value.selectionEnd) {
                next.text.remove(value.selectionStart, value.selectionEnd - value.selectionStart);
                next.selectionEnd = next.selectionStart;
            } else if (value.selectionStart > 0) {
                next.text.remove(value.selectionStart - 1, 1);
                next.selectionStart = next.selectionEnd = value.selectionStart - 1;
            }
            edit(next);
        } else if (kind == u"caret") {
            // Caret and selection moves bypass the formatter and change the value directly. They
            // are not checked against the text length, so a step must name positions inside the
            // text.
            value.selectionStart = value.selectionEnd = parts.value(1).toInt();
        } else if (kind == u"select") {
            value.selectionStart = parts.value(1).toInt();
            value.selectionEnd = parts.value(2).toInt();
        }
    }

    MaskTextInputFormatter formatter;
    TextEditingValue value = TextEditingValue::caretAtEnd(QString());

private:
    void insert(const QString& text)
    {
        TextEditingValue next = value;
        // With no selection the replaced length is 0, which makes this a plain insertion. The
        // caret is set for the raw proposal: a 9 typed at 1 in "1234" proposes "19234" with the
        // caret at 2, and the formatter has to correct both.
        next.text.replace(value.selectionStart, value.selectionEnd - value.selectionStart, text);
        next.selectionStart = next.selectionEnd = value.selectionStart + int(text.size());
        edit(next);
    }
    void edit(const TextEditingValue& next) { value = formatter.formatEditUpdate(value, next); }
};
} // namespace

class TestMaskTextInputFormatter : public QObject {
    Q_OBJECT

private slots:
    void edits_data()
    {
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("caret");
        // The caret is counted in the masked text, literals included, while this column holds the
        // digits alone.
        QTest::addColumn<QString>("unmasked");

        const QString pin = QStringLiteral("####");
        QTest::newRow("five digits keep four") << pin << QStringList{"type:12345"} << "1234" << 4 << "1234";
        QTest::newRow("a letter between digits is dropped")
            << pin << QStringList{"type:1a2"} << "12" << 2 << "12";
        QTest::newRow("letters and signs only") << pin << QStringList{"type:ab-+ ."} << "" << 0 << "";
        // The proposal is "1x3" with the caret at 2. Dropping the letter must also bring the caret
        // back to 1.
        QTest::newRow("a letter typed between two digits")
            << pin << QStringList{"type:13", "caret:1", "type:x"} << "13" << 1 << "13";
        QTest::newRow("deleting the last digit moves the caret back")
            << pin << QStringList{"type:1234", "back"} << "123" << 3 << "123";
        QTest::newRow("deleting down to nothing")
            << pin << QStringList{"type:12", "back", "back", "back"} << "" << 0 << "";
        QTest::newRow("typing again after a deletion")
            << pin << QStringList{"type:1234", "back", "type:9"} << "1239" << 4 << "1239";
        QTest::newRow("a digit typed in the middle")
            << pin << QStringList{"type:124", "caret:2", "type:3"} << "1234" << 3 << "1234";
        // The last digit gives way, not the new one: "19234" is cut to "1923".
        QTest::newRow("a digit typed in the middle of a full code")
            << pin << QStringList{"type:1234", "caret:1", "type:9"} << "1923" << 2 << "1923";
        QTest::newRow("deleting in the middle")
            << pin << QStringList{"type:1234", "caret:2", "back"} << "134" << 1 << "134";
        QTest::newRow("pasting digits with separators")
            << pin << QStringList{"paste:12-3 4"} << "1234" << 4 << "1234";
        QTest::newRow("pasting too many digits")
            << pin << QStringList{"paste:9876543"} << "9876" << 4 << "9876";
        QTest::newRow("pasting over a selection")
            << pin << QStringList{"type:1234", "select:0:4", "paste:56"} << "56" << 2 << "56";
        QTest::newRow("pasting after typed digits")
            << pin << QStringList{"type:1", "paste:2a3"} << "123" << 3 << "123";

        const QString phone = QStringLiteral("+7 (###)");
        QTest::newRow("literals are written by the mask")
            << phone << QStringList{"type:12"} << "+7 (12" << 6 << "12";
        // The 7 of the pasted prefix must be taken as the literal, not as a digit, or the result
        // would start with 7. The closing bracket stays out even when all three places are filled.
        QTest::newRow("a pasted formatted text")
            << phone << QStringList{"paste:+7 (456)"} << "+7 (456" << 7 << "456";
        // With its only digit gone the prefix goes too, so the field ends empty with the caret at
        // 0.
        QTest::newRow("deleting behind a literal") << phone << QStringList{"type:1", "back"} << "" << 0 << "";
        const QString split = QStringLiteral("##-##");
        QTest::newRow("a literal waits for the next digit")
            << split << QStringList{"type:12"} << "12" << 2 << "12";
        QTest::newRow("a literal between digits") << split << QStringList{"type:123"} << "12-3" << 4 << "123";
        QTest::newRow("deleting the digit after a literal drops it")
            << split << QStringList{"type:123", "back"} << "12" << 2 << "12";
    }
    void edits()
    {
        QFETCH(QString, mask);
        QFETCH(QStringList, steps);
        QFETCH(QString, text);
        QFETCH(int, caret);
        QFETCH(QString, unmasked);
        InputStandIn input(mask);
        for (const QString& step : steps)
            input.apply(step);
        QCOMPARE(input.value.text, text);
        QCOMPARE(input.value.selectionStart, caret);
        QCOMPARE(input.value.selectionEnd, caret);
        QCOMPARE(input.formatter.getUnmaskedText(), unmasked);
    }

    // An input that reports the value it was just given back (its own change notification) gets its
    // old value unchanged, and nothing is typed twice.
    void theSameEditReportedAgainChangesNothing()
    {
        MaskTextInputFormatter formatter(digits());
        const TextEditingValue empty = TextEditingValue::caretAtEnd(QString());
        const TextEditingValue typed = TextEditingValue::caretAtEnd(QStringLiteral("12"));
        const TextEditingValue shown = formatter.formatEditUpdate(empty, typed);
        QCOMPARE(shown.text, QStringLiteral("12"));
        // The old value already shows "12", so the same proposal must return it as it is. Adding
        // the digits again would leave "1212" in the unmasked text.
        QCOMPARE(formatter.formatEditUpdate(shown, typed), shown);
        QCOMPARE(formatter.getUnmaskedText(), QStringLiteral("12"));
    }

    // A new mask lays the digits kept so far into it; clear forgets them.
    void updateMaskKeepsTheDigitsAndClearForgetsThem()
    {
        MaskTextInputFormatter formatter(digits());
        // The returned value is not needed here: the edit only gives the formatter digits to
        // remember for updateMask.
        formatter.formatEditUpdate(
            TextEditingValue::caretAtEnd(QString()), TextEditingValue::caretAtEnd(QStringLiteral("123")));
        const TextEditingValue remasked = formatter.updateMask(digits(), QStringLiteral("##-##"));
        QCOMPARE(remasked, TextEditingValue::caretAtEnd(QStringLiteral("12-3")));
        QCOMPARE(formatter.getUnmaskedText(), QStringLiteral("123"));
        formatter.clear();
        QCOMPARE(formatter.getUnmaskedText(), QString());
    }
};

GS_TEST_MAIN(TestMaskTextInputFormatter)
#include "tst_mask_text_input_formatter.moc"
