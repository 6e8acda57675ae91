/*
 * Turns marked-up names into typed stretches, and those into coloured spans for drawing.
 * prepareText yields one plain item without the hidden parts, the split passes cut plain items at
 * paired markers, and buildSpans gives each item its colour and link. The passes change the list
 * in place and leave typed items alone, so where markers overlap the pass that runs first wins.
 * prepareDishName stands apart and only puts no-break spaces into prices.
 */
#include "ToolsRichText.h"

#include <QRegularExpression>

namespace {
const QString lineBreak = QStringLiteral("\n");
const QString escapedLineBreak = QStringLiteral("\\n");
} // namespace

QList<TextItem> ToolsRichText::prepareText(const QString& text)
{
    // Line breaks are escaped first so that one greedy match spans every line.
    static const QRegularExpression hidden(QStringLiteral("!hide!.*!hide!"));
    QString prepared = text;
    prepared.replace(lineBreak, escapedLineBreak);
    // The match runs from the first marker to the last: "A!hide!x!hide!B!hide!y!hide!C" becomes
    // "AC".
    prepared.replace(hidden, QString());
    prepared.replace(escapedLineBreak, lineBreak);
    return {TextItem{.text = prepared, .type = TextItemType::text, .args = {}}};
}

void ToolsRichText::splitByPromocode(QList<TextItem>& items)
{
    _splitByDoubleTag(items, QStringLiteral("!code!"), TextItemType::promocode);
}

void ToolsRichText::splitByColors(QList<TextItem>& items)
{
    for (const TextItemColorTag& tag : textItemColorTags)
        _splitByDoubleTag(items, QString::fromLatin1(tag.tag), tag.type);
}

void ToolsRichText::_splitByDoubleTag(QList<TextItem>& items, const QString& marker, TextItemType type)
{
    for (qsizetype i = 0; i < items.size();) {
        if (items.at(i).type != TextItemType::text) {
            ++i;
            continue;
        }
        const QList<TextItem> parts = _parseTextItems(items.at(i).text, marker, type);
        // A single typed part means the markers enclose the whole text, as in "!code!X!code!", and
        // it must replace the item too. A single plain part, or none, leaves the item as it was.
        const bool split
            = parts.size() >= 2 || (parts.size() == 1 && parts.first().type != TextItemType::text);
        if (!split) {
            ++i;
            continue;
        }
        items.removeAt(i);
        for (qsizetype k = 0; k < parts.size(); ++k)
            items.insert(i + k, parts.at(k));
        // The new items are not split again by the same marker.
        i += parts.size();
    }
}

QList<TextItem> ToolsRichText::_parseTextItems(const QString& text, const QString& marker, TextItemType type)
{
    // Empty parts are kept because the position of a part decides its kind; markers match in
    // either letter case.
    const QStringList parts = text.split(marker, Qt::KeepEmptyParts, Qt::CaseInsensitive);
    QList<TextItem> items;
    // Parts at odd positions lie between two markers: "a!code!X!code!b" gives a, X, b with X at k
    // = 1. "!code!X!code!" gives an empty part, X and another empty part, so X is still at 1.
    for (qsizetype k = 0; k < parts.size(); ++k) {
        if (parts.at(k).isEmpty())
            continue;
        items.append(
            TextItem{.text = parts.at(k), .type = k % 2 == 0 ? TextItemType::text : type, .args = {}});
    }
    return items;
}

QList<TextSpan> ToolsRichText::buildSpans(
    const QList<TextItem>& items, QColor baseColor, const QColor& brandColor, bool upperCase)
{
    // An invalid colour is replaced in the function's own copy, so the caller's stays as it is.
    if (!baseColor.isValid())
        baseColor = Qt::white;
    QList<TextSpan> spans;
    spans.reserve(items.size());
    for (const TextItem& item : items) {
        // Only the shown text is upper-cased; the links below are built from the item's unchanged
        // text and args.
        TextSpan span{.text = upperCase ? item.text.toUpper() : item.text,
            .color = baseColor,
            .type = item.type,
            .link = {}};
        switch (item.type) {
        case TextItemType::promocode:
        case TextItemType::accent:
            span.color = brandColor;
            break;
        case TextItemType::url:
            span.color = brandColor;
            span.link = item.args.isEmpty() ? item.text : item.args;
            break;
        case TextItemType::email:
            span.color = brandColor;
            span.link = QStringLiteral("mailto:") + item.args;
            break;
        // Plain text and the colour kinds keep the base colour; the kind itself travels on in
        // span.type.
        default:
            break;
        }
        spans.append(span);
    }
    return spans;
}

QString ToolsRichText::prepareDishName(const QString& text)
{
    static const QRegularExpression thousands(QStringLiteral("(\\d+) (\\d+) ₽"));
    static const QRegularExpression plain(QStringLiteral("(\\d+) ₽"));
    QString result = text;
    // The longer pattern goes first, so "1 250 ₽" has both its spaces bound. The second pattern
    // then finds no ordinary space there and serves prices such as "250 ₽".
    result.replace(thousands, QStringLiteral("\\1\u00A0\\2\u00A0₽"));
    result.replace(plain, QStringLiteral("\\1\u00A0₽"));
    return result;
}
