/*
 * Two records of optional values that override those of a preset section. Each struct passes
 * itself to JsonRecord and lists its fields once in visitFields, which hands a visitor the JSON
 * name together with the member. An empty member means that the design sets no override of that
 * name. A new override needs both the member and its line in visitFields, since a member without
 * that line is never given to a visitor.
 */
#pragma once

#include "RecordFields.h"
#include "TextStyle.h"

#include <QColor>

#include <optional>

// "color_styles" of a design: colours that replace the section colours of the same names in the active
// preset. The last six are carried only.
struct ColorStyles : JsonRecord<ColorStyles> {
    std::optional<QColor> plain1;
    std::optional<QColor> plain2;
    std::optional<QColor> basic1;
    std::optional<QColor> basic2;
    std::optional<QColor> basic3;
    std::optional<QColor> dark1;
    std::optional<QColor> dark2;
    std::optional<QColor> general;
    std::optional<QColor> secondary;
    std::optional<QColor> tertiary;
    std::optional<QColor> superdark;
    std::optional<QColor> light;
    std::optional<QColor> hint;
    std::optional<QColor> error;
    std::optional<QColor> success;
    std::optional<QColor> activeOrderColor;
    std::optional<QColor> orderComplite;
    std::optional<QColor> orderError;
    std::optional<QColor> bottombarBackground;
    std::optional<QColor> bottombarIcon;
    std::optional<QColor> flexBackground;

    // Self can be const or not, so one list serves visitors that read the members and visitors
    // that fill them. The quoted names are the keys of the JSON document: changing one, even the
    // spelling of order_complite, changes which entry belongs to the member.
    template <class Self, class Visitor>
    static void visitFields(Self& self, Visitor&& field)
    {
        field("plain_1", self.plain1);
        field("plain_2", self.plain2);
        field("basic_1", self.basic1);
        field("basic_2", self.basic2);
        field("basic_3", self.basic3);
        field("dark_1", self.dark1);
        field("dark_2", self.dark2);
        field("general", self.general);
        field("secondary", self.secondary);
        field("tertiary", self.tertiary);
        field("superdark", self.superdark);
        field("light", self.light);
        field("hint", self.hint);
        field("error", self.error);
        field("success", self.success);
        field("active_order_color", self.activeOrderColor);
        field("order_complite", self.orderComplite);
        field("order_error", self.orderError);
        field("bottombar_background", self.bottombarBackground);
        field("bottombar_icon", self.bottombarIcon);
        field("flex_background", self.flexBackground);
    }
};

// "font_styles" of a design: text styles that replace the section styles of the same names in the
// active preset.
struct FontStyles : JsonRecord<FontStyles> {
    std::optional<TextStyle> small;
    std::optional<TextStyle> small2;
    std::optional<TextStyle> medium;
    std::optional<TextStyle> basic;
    std::optional<TextStyle> big;
    std::optional<TextStyle> name;
    std::optional<TextStyle> title;

    // Works like the list in ColorStyles. Names with a digit differ between the two sides: the key
    // small_2 belongs to the member small2.
    template <class Self, class Visitor>
    static void visitFields(Self& self, Visitor&& field)
    {
        field("small", self.small);
        field("small_2", self.small2);
        field("medium", self.medium);
        field("basic", self.basic);
        field("big", self.big);
        field("name", self.name);
        field("title", self.title);
    }
};
