/*
 * Finds the font size at which a promotion name fits its box, then turns the laid-out lines into
 * positioned runs and highlight boxes. The size search and the final pass share one layout
 * routine, so what was measured is what gets drawn. Spans are joined into one text and found again
 * by their offsets in it, which is why no step may change the text's length before the lines are
 * cut into runs.
 */
#include "PromoNameLayout.h"

#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {
// QTextLayout breaks lines only at the Unicode line separator; it has the same length as "\n", so
// offsets into the spans stay valid.
QString layoutText(const QList<TextSpan>& spans)
{
    QString text;
    for (const TextSpan& span : spans)
        text += span.text;
    text.replace(QChar(u'\n'), QChar::LineSeparator);
    return text;
}

bool isBlank(QChar c)
{
    return c.isSpace() || c == QChar::LineSeparator;
}

// The lines read from a QTextLayout refer back to it, so the layout is kept here beside the
// measurements taken from it.
struct LaidOutText {
    std::unique_ptr<QTextLayout> layout;
    QList<double> lineTops;
    double lineHeight = 0; // 0: each line keeps its own height
    double height = 0;
    double widest = 0;
    int lineCount = 0;

    double heightOf(int line) const { return lineHeight > 0 ? lineHeight : layout->lineAt(line).height(); }
};

QFont fontAt(const TextStyle& style, double size)
{
    return style.withFontSize(size).font();
}

// Lays out every line (no cut at maxLines), so the caller can tell whether the name needs more.
LaidOutText layOut(
    const QString& text, const TextStyle& style, double size, double width, Qt::Alignment alignment)
{
    LaidOutText result;
    const QFont font = fontAt(style, size);
    result.layout = std::make_unique<QTextLayout>(text, font);
    QTextOption option(alignment);
    // Breaks between words, and inside a word only when it is wider than the whole line.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    result.layout->setTextOption(option);
    result.lineHeight = style.height() ? *style.height() * font.pixelSize() : 0;
    double y = 0;
    result.layout->beginLayout();
    for (QTextLine line = result.layout->createLine(); line.isValid(); line = result.layout->createLine()) {
        // The width must be set before the line is measured or the next one created, as it decides
        // where this line ends.
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        result.lineTops.append(y);
        y += result.lineHeight > 0 ? result.lineHeight : line.height();
        result.widest = std::max(result.widest, line.naturalTextWidth());
        ++result.lineCount;
    }
    result.layout->endLayout();
    result.height = y;
    return result;
}

// The part [from, to) of the line, without blanks at either end; empty when nothing is left.
std::pair<int, int> visiblePart(const QString& text, const QTextLine& line, int from, int to)
{
    // For a line holding "ab cd " at 10 to 16 and a stretch from 8 to 16, this gives 10 to 15. A
    // stretch that misses the line leaves start at or past end; neither loop runs then, and the
    // caller draws no box.
    int start = std::max(from, line.textStart());
    int end = std::min(to, line.textStart() + line.textLength());
    while (start < end && isBlank(text.at(start)))
        ++start;
    while (end > start && isBlank(text.at(end - 1)))
        --end;
    return {start, end};
}

bool drawsShorterHighlights(const TextStyle& style)
{
    return style.fontFamily() == u"Pragmatica" || style.fontFamily() == u"Helsa Display";
}
} // namespace

bool PromoNameLayout::_checkTextFits(const QList<TextSpan>& spans, const TextStyle& style, double size,
    QSizeF available, int maxLines, double textScale)
{
    const LaidOutText text
        = layOut(layoutText(spans), style, size * textScale, available.width(), Qt::AlignLeft);
    return text.lineCount <= maxLines && text.height <= available.height()
        && text.widest <= available.width();
}

double PromoNameLayout::_calculateFontSize(const QList<TextSpan>& spans, const TextStyle& style,
    QSizeF available, int maxLines, double minSize, double maxSize, double textScale)
{
    // std::clamp requires minSize to be no greater than maxSize.
    const double value = std::clamp(style.pixelSize(), minSize, maxSize);
    // The style's own size is tried first and may be fractional; the search below tries whole
    // sizes only.
    if (_checkTextFits(spans, style, value, available, maxLines, textScale))
        return value * textScale;
    auto low = static_cast<int>(std::floor(minSize));
    auto high = static_cast<int>(std::ceil(value));
    bool found = false;
    // Binary search, which relies on every size below a fitting one fitting too. From 10 to 20
    // with 14 as the largest fit: 15 fails, then 12, 13 and 14 fit, low becomes 15 and high stays
    // at 14.
    while (high >= low) {
        const int middle = low + (high - low) / 2;
        if (_checkTextFits(spans, style, middle, available, maxLines, textScale)) {
            low = middle + 1;
            found = true;
        } else {
            high = middle - 1;
        }
    }
    // When nothing fitted, high has ended one below the starting low, so adding 1 gives ⌊minSize⌋
    // back.
    return (found ? high : high + 1) * textScale;
}

PromoNameLayout::Result PromoNameLayout::layout(const Input& input)
{
    Result result;
    const double baseSize = input.style.pixelSize();
    result.fontSize = _calculateFontSize(
        input.spans, input.style, input.available, input.maxLines, baseSize / 2, baseSize, input.textScale);
    result.font = fontAt(input.style, result.fontSize);

    const QString text = layoutText(input.spans);
    // result.fontSize already includes textScale, so it is not multiplied again here.
    const LaidOutText laidOut
        = layOut(text, input.style, result.fontSize, input.available.width(), input.alignment);
    // When even the smallest size needs too many lines, the surplus is laid out but not returned.
    // A negative maxLines counts as 0.
    const int shown = std::min(laidOut.lineCount, std::max(input.maxLines, 0));
    const bool shorterBoxes = drawsShorterHighlights(input.style);

    for (int index = 0; index < shown; ++index) {
        const QTextLine line = laidOut.layout->lineAt(index);
        Line drawn{.y = laidOut.lineTops.at(index), .height = laidOut.heightOf(index), .runs = {}};
        int spanStart = 0;
        // Spans of 5 and 7 characters occupy 0 to 5 and 5 to 12 of the joined text, so a line from
        // 3 to 9 gets the runs 3 to 5 and 5 to 9.
        for (qsizetype s = 0; s < input.spans.size(); ++s) {
            const TextSpan& span = input.spans.at(s);
            const int spanEnd = spanStart + static_cast<int>(span.text.size());
            const int from = std::max(spanStart, line.textStart());
            const int to = std::min(spanEnd, line.textStart() + line.textLength());
            if (from < to) {
                QString runText = text.mid(from, to - from);
                runText.remove(QChar::LineSeparator);
                // A run that held nothing but a line break is empty by now and is dropped.
                if (!runText.isEmpty())
                    drawn.runs.append(Run{
                        .text = runText, .x = line.cursorToX(from), .color = span.color, .link = span.link});
            }
            // The box behind a colour stretch covers the stretch itself, line by line (the
            // stretch is found by its place in the name, not by searching its text).
            const QColor box = input.highlightColors.value(s);
            // QList::value gives an invalid colour when highlightColors is shorter than the spans,
            // which means no box.
            if (box.isValid() && box.alpha() > 0) {
                const auto [start, end] = visiblePart(text, line, spanStart, spanEnd);
                if (start < end) {
                    const double left = line.cursorToX(start);
                    const double right = line.cursorToX(end);
                    // The box reaches 6 past the text on both sides: text from 40 to 100 gets a
                    // box from 34 to 106.
                    QRectF rect(left - 6, drawn.y, right - left + 12, drawn.height);
                    if (shorterBoxes)
                        rect.adjust(0, 11, 0, 11 - 18);
                    result.highlights.append(Highlight{.rect = rect, .color = box});
                }
            }
            // Has to advance even for a span without a run on this line, or the later spans would
            // be cut at wrong offsets.
            spanStart = spanEnd;
        }
        result.lines.append(drawn);
        // Ends up as the bottom of the last line shown, and stays 0 when none is.
        result.height = drawn.y + drawn.height;
    }
    return result;
}
