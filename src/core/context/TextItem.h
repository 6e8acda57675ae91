#pragma once

#include <QList>
#include <QString>

#include <array>

// The kind of one stretch of a marked-up name. The 18 colour kinds put a coloured box behind their text.
enum class TextItemType {
    text,
    promocode,
    accent,
    url,
    email,
    plain_1,
    plain_2,
    basic_1,
    basic_2,
    basic_3,
    dark_1,
    dark_2,
    superdark,
    light,
    general,
    generalV2,
    secondary,
    secondaryV2,
    tertiary,
    green,
    error,
    success,
    hint,
};

// The colour kinds with their markup tag, in the order the tags are applied.
struct TextItemColorTag {
    TextItemType type;
    const char* tag;
};
inline constexpr std::array<TextItemColorTag, 18> textItemColorTags{{
    {TextItemType::plain_1, "@PLAIN_1@"},
    {TextItemType::plain_2, "@PLAIN_2@"},
    {TextItemType::basic_1, "@BASIC_1@"},
    {TextItemType::basic_2, "@BASIC_2@"},
    {TextItemType::basic_3, "@BASIC_3@"},
    {TextItemType::dark_1, "@DARK_1@"},
    {TextItemType::dark_2, "@DARK_2@"},
    {TextItemType::superdark, "@SUPERDARK@"},
    {TextItemType::light, "@LIGHT@"},
    {TextItemType::general, "@GENERAL@"},
    {TextItemType::generalV2, "@GENERAL_V2@"},
    {TextItemType::secondary, "@SECONDARY@"},
    {TextItemType::secondaryV2, "@SECONDARY_V2@"},
    {TextItemType::tertiary, "@TERTIARY@"},
    {TextItemType::green, "@GREEN@"},
    {TextItemType::error, "@ERROR@"},
    {TextItemType::success, "@SUCCESS@"},
    {TextItemType::hint, "@HINT@"},
}};

bool isColorType(TextItemType type);
// The value's name as written in the code ("plain_1", "generalV2").
QString textItemTypeName(TextItemType type);

// One stretch of a marked-up name: its characters, its kind and, for a link, its address.
struct TextItem {
    QString text;
    TextItemType type = TextItemType::text;
    QString args;

    // "TextItem(text[...] type[TextItemType.general] args[...])", for logs.
    QString toString() const;

    bool operator==(const TextItem&) const = default;
};
