#pragma once

#include "TextItem.h"

#include <QColor>
#include <QList>
#include <QString>

// One styled piece of a name as it is drawn: its characters (already in capitals when asked), the
// colour of its letters and, for a link, the address a tap opens.
struct TextSpan {
    QString text;
    QColor color;
    TextItemType type = TextItemType::text;
    QString link;

    bool operator==(const TextSpan&) const = default;
};

// The inline markup of promotion names: line breaks (a backslash and "n", or "/n"), hidden parts
// between "!hide!" markers, promo codes between "!code!" markers and the 18 colour tags ("@GENERAL@" …
// "@GENERAL@"). Turns a name into typed items and the items into styled spans.
class ToolsRichText {
public:
    // The text with hidden parts removed (greedily, from the first "!hide!" to the last), as one plain item.
    static QList<TextItem> prepareText(const QString& text);
    // Cuts promo codes out of the plain items, in place.
    static void splitByPromocode(QList<TextItem>& items);
    // Cuts the colour stretches out of the plain items, tag by tag in the order of textItemColorTags.
    static void splitByColors(QList<TextItem>& items);

    // One span per item: plain and colour items in the base colour (white when invalid), promo codes,
    // accents and links in the brand colour; links carry their address ("mailto:" for an e-mail).
    static QList<TextSpan> buildSpans(
        const QList<TextItem>& items, QColor baseColor, const QColor& brandColor, bool upperCase);

    // Binds prices in a dish name to their sign with no-break spaces ("1 250 ₽" never breaks).
    static QString prepareDishName(const QString& text);

private:
    // Splits every plain item at the marker (any case): odd parts take the type, empty parts are dropped.
    static void _splitByDoubleTag(QList<TextItem>& items, const QString& marker, TextItemType type);
    static QList<TextItem> _parseTextItems(const QString& text, const QString& marker, TextItemType type);
};
