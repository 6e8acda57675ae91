/*
 * Reads and writes a promotion and turns its marked-up name into typed stretches. The name is
 * first tidied and cut as plain text; then prepareText makes one item of it, which the two split
 * passes divide in place.
 */
#include "Promotion.h"

#include "JsonDocument.h"

#include "ToolsRichText.h"

#include <QRegularExpression>

#include <algorithm>

template <class Node>
Promotion Promotion::fromJson(const Node& object)
{
    json::requireObject(object, "Promotion");
    return Promotion{
        .name = json::readString(object, "name"),
        .tags = json::readStringList(object, "tags"),
        .imageUrl = json::readString(object, "imageUrl"),
    };
}
template Promotion Promotion::fromJson(const Json&);
template Promotion Promotion::fromJson(const JsonNode&);

Json Promotion::toJson() const
{
    Json result = Json::object();
    result["name"] = name.toStdString();
    result["tags"] = json::fromStringList(tags);
    result["imageUrl"] = imageUrl.toStdString();
    return result;
}

QList<TextItem> Promotion::getNameTextItems(int maxLines) const
{
    // A promo code at the very start, followed by a space: the rest of the name goes to the next line.
    static const QRegularExpression leadingPromocode(QStringLiteral("^(!code!.*!code! )"));
    QString text = name;
    // An empty pair of markers would match the pattern above and cause a line break after a code
    // nobody sees.
    text.remove(QStringLiteral("!code!!code!"));
    const auto firstVisible = std::find_if(text.cbegin(), text.cend(), [](QChar c) { return !c.isSpace(); });
    // The pattern is anchored to the start, so leading blanks would hide a promo code from it.
    text.remove(0, firstVisible - text.cbegin());
    text.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
    text.replace(QStringLiteral("/n"), QStringLiteral("\n"));
    const QRegularExpressionMatch match = leadingPromocode.match(text);
    if (match.hasMatch())
        text.insert(match.capturedEnd(1), QChar(u'\n'));
    // Cut after the break was inserted, so a leading promo code uses up one of the lines.
    if (maxLines > 0)
        text = text.split(QChar(u'\n')).mid(0, maxLines).join(QChar(u'\n'));

    QList<TextItem> items = ToolsRichText::prepareText(text);
    // Codes go before colours: a later pass skips typed items, so colour tags inside a promo code
    // stay as written.
    ToolsRichText::splitByPromocode(items);
    ToolsRichText::splitByColors(items);
    return items;
}
