/*
 * Classifies and names the kinds of text stretches and prints a stretch for logs. The colour test
 * searches the same tag table that the splitting by colours walks, so a kind added there counts as
 * a colour at once, while its name needs a case of its own in the switch.
 */
#include "TextItem.h"

#include <algorithm>

bool isColorType(TextItemType type)
{
    // Accent, promocode, url and email are not in the table, so they give false although they are
    // drawn in the brand colour.
    return std::ranges::any_of(
        textItemColorTags, [type](const TextItemColorTag& tag) { return tag.type == type; });
}

QString textItemTypeName(TextItemType type)
{
    // There is no default label, so a compiler that warns about unhandled enum values points here
    // when a kind is added.
    switch (type) {
    case TextItemType::text:
        return QStringLiteral("text");
    case TextItemType::promocode:
        return QStringLiteral("promocode");
    case TextItemType::accent:
        return QStringLiteral("accent");
    case TextItemType::url:
        return QStringLiteral("url");
    case TextItemType::email:
        return QStringLiteral("email");
    case TextItemType::plain_1:
        return QStringLiteral("plain_1");
    case TextItemType::plain_2:
        return QStringLiteral("plain_2");
    case TextItemType::basic_1:
        return QStringLiteral("basic_1");
    case TextItemType::basic_2:
        return QStringLiteral("basic_2");
    case TextItemType::basic_3:
        return QStringLiteral("basic_3");
    case TextItemType::dark_1:
        return QStringLiteral("dark_1");
    case TextItemType::dark_2:
        return QStringLiteral("dark_2");
    case TextItemType::superdark:
        return QStringLiteral("superdark");
    case TextItemType::light:
        return QStringLiteral("light");
    case TextItemType::general:
        return QStringLiteral("general");
    case TextItemType::generalV2:
        return QStringLiteral("generalV2");
    case TextItemType::secondary:
        return QStringLiteral("secondary");
    case TextItemType::secondaryV2:
        return QStringLiteral("secondaryV2");
    case TextItemType::tertiary:
        return QStringLiteral("tertiary");
    case TextItemType::green:
        return QStringLiteral("green");
    case TextItemType::error:
        return QStringLiteral("error");
    case TextItemType::success:
        return QStringLiteral("success");
    case TextItemType::hint:
        return QStringLiteral("hint");
    }
    // Reached only by a value outside the enumerators, such as one from a cast.
    return QStringLiteral("text");
}

QString TextItem::toString() const
{
    // One arg() call with three texts fills all places in a single pass, so a "%2" inside the text
    // itself is not replaced by the type name.
    return QStringLiteral("TextItem(text[%1] type[TextItemType.%2] args[%3])")
        .arg(text, textItemTypeName(type), args);
}
