/*
 * Answers what views ask about the active design, from preset and theme to divider width and
 * capitals. Nothing is kept between calls, so a result that a caller holds does not follow a later
 * change of preset or theme.
 */
#include "DesignSwitch.h"

#include "ServiceDisplayScale.h"

TextStyle scaledTextStyle(const TextStyle& style)
{
    // The size returned is already scaled; textSwitch passes through here too, so scaling its
    // result again would enlarge it twice.
    return style.withFontSize(f(style.fontSize().value_or(TextStyle::defaultFontSize)));
}

double dividerSize()
{
    return configSwitch([](const DesignConfigBasic&) { return 1.0; },
        [](const DesignConfigClassic&) { return 1.5; }, [](const DesignConfigModern&) { return 2.0; });
}

// Every view asks the preset that configSwitch draws, never the raw preset text of the document.
bool isBasic()
{
    return service<ServiceOrvaneDesign>().activePreset() == DesignPreset::basic;
}

bool isClassic()
{
    return service<ServiceOrvaneDesign>().activePreset() == DesignPreset::classic;
}

bool isModern()
{
    return service<ServiceOrvaneDesign>().activePreset() == DesignPreset::modern;
}

ColorTheme getColorTheme()
{
    return service<ServiceOrvaneDesign>().getColorTheme();
}

bool isLight()
{
    return getColorTheme() == ColorTheme::light;
}

bool isDark()
{
    return getColorTheme() == ColorTheme::dark;
}

QString toUpperCaseIfDefault(const QString& text)
{
    return service<ServiceOrvaneDesign>().designConfig().isDefaultUpperCase() ? text.toUpper() : text;
}
