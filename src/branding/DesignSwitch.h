#pragma once

#include "ServiceOrvaneDesign.h"
#include "ServiceRegistry.h"
#include "TextStyle.h"

#include <QString>

#include <optional>
#include <type_traits>

// How views pick a colour, style or size for the active design preset. All read the design of the
// registered ServiceOrvaneDesign at the moment of the call.

// The result of the active preset's function, called with that preset's complete record.
template <class B, class C, class M>
auto configSwitch(B&& basic, C&& classic, M&& modern)
{
    return service<ServiceOrvaneDesign>().configSwitch(
        std::forward<B>(basic), std::forward<C>(classic), std::forward<M>(modern));
}

// The style picked by configSwitch, its size (14 when it has none) scaled to the screen (f).
TextStyle scaledTextStyle(const TextStyle& style);

template <class B, class C, class M>
TextStyle textSwitch(B&& basic, C&& classic, M&& modern)
{
    return scaledTextStyle(
        configSwitch(std::forward<B>(basic), std::forward<C>(classic), std::forward<M>(modern)));
}

// Line width of dividers and outlines: 1.0 basic, 1.5 classic, 2.0 modern.
double dividerSize();
// The preset that is drawn: an unknown or missing preset text draws, and therefore is, basic.
bool isBasic();
bool isClassic();
bool isModern();

// The builder's result in the basic preset; nothing (an empty placeholder) in the others.
template <class F>
std::optional<std::invoke_result_t<F>> onlyBasic(F&& builder)
{
    if (!isBasic())
        return std::nullopt;
    return std::forward<F>(builder)();
}

// The builder's result in the modern preset; nothing (an empty placeholder) in the others.
template <class F>
std::optional<std::invoke_result_t<F>> onlyModern(F&& builder)
{
    if (!isModern())
        return std::nullopt;
    return std::forward<F>(builder)();
}
ColorTheme getColorTheme();
bool isLight();
bool isDark();
// The text in capitals when the design asks for it ("caps" missing or yes).
QString toUpperCaseIfDefault(const QString& text);
