/*
 * Turns JSON into a design layer and derives the few answers that need a fallback, leaving the
 * stored optionals as they were read.
 */
#include "DesignConfig.h"

DesignConfig DesignConfig::fromJson(const Json& json)
{
    DesignConfig config = fields::readRecord<DesignConfig>(json);
    // Case matters: "Dark" is dropped as well, and the key then counts as missing.
    if (config.colorTheme && *config.colorTheme != u"light" && *config.colorTheme != u"dark")
        config.colorTheme.reset();
    return config;
}

bool DesignConfig::isDefaultUpperCase() const
{
    // A value that asBool can't read also counts as yes.
    return caps ? asBool(*caps).value_or(true) : true;
}

std::optional<ColorTheme> DesignConfig::getColorTheme() const
{
    if (colorTheme == u"light")
        return ColorTheme::light;
    if (colorTheme == u"dark")
        return ColorTheme::dark;
    return std::nullopt;
}

ProductImageShape DesignConfig::getProductImageShape() const
{
    return productImageShape == u"rectangle" ? ProductImageShape::rectangle : ProductImageShape::square;
}

DesignConfig DesignConfig::copyWith(std::optional<DesignConfigBasicOptional> basic,
    std::optional<DesignConfigClassicOptional> classic,
    std::optional<DesignConfigModernOptional> modern) const
{
    DesignConfig copy = *this;
    // An argument of nullopt clears that section in the copy; the old section is not kept.
    copy.designConfigBasic = std::move(basic);
    copy.designConfigClassic = std::move(classic);
    copy.designConfigModern = std::move(modern);
    return copy;
}
