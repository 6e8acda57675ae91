/*
 * Builds the application's design in two stages. createDesignConfig merges JSON layers by
 * precedence, puts in the Russian replacements, parses the result, themes all three preset
 * sections and applies the colour and font overrides to the active one. setDesignConfig then
 * stores that configuration and derives the active preset and the three complete records from it,
 * so the getters do no merging. The debug setters keep a forced value, run the same rebuild and
 * post the event last, so that listeners read the new design.
 */
#include "ServiceOrvaneDesign.h"

#include "Events.h"
#include "Log.h"
#include "ServiceOrvaneBaseUrl.h"
#include "ServiceOrvaneBuildConfig.h"
#include "ServiceRegistry.h"
#include "ToolsEventBus.h"

#include <algorithm>

namespace {
// The order matters: isStyleKeyOf takes an index into this array, with 0 for basic, 1 for classic
// and the last for modern.
constexpr std::array<const char*, 3> sectionKeys{
    "design_config_basic", "design_config_classic", "design_config_modern"};

template <class Keys>
bool isStyleKey(const std::string& key)
{
    return std::find(Keys::styleKeys.begin(), Keys::styleKeys.end(), key) != Keys::styleKeys.end();
}

// Whether the key names a text style of the section (the replacements carry text styles only).
bool isStyleKeyOf(std::size_t section, const std::string& key)
{
    switch (section) {
    case 0:
        return isStyleKey<BasicPresetKeys>(key);
    case 1:
        return isStyleKey<ClassicPresetKeys>(key);
    default:
        return isStyleKey<ModernPresetKeys>(key);
    }
}

// Every key of the "ru" replacements of a section replaces the section's style of that name; a key that
// is no text style of the section (a colour, say) is skipped, since a style in its place would make the
// whole design unreadable. Logged as part of the caller's work.
void applyLanguageReplacements(Json& design, const std::source_location& where)
{
    logI(QStringLiteral("languageCode[ru]"), std::nullopt, where);
    for (std::size_t sectionIndex = 0; sectionIndex < sectionKeys.size(); ++sectionIndex) {
        const char* sectionKey = sectionKeys[sectionIndex];
        // Stays an empty object when the section, its languages or the "ru" entry is missing, so
        // the loop below does nothing. It is a copy, because that loop writes into the section
        // which holds the original.
        Json replacements = Json::object();
        if (const Json* section = json::find(design, sectionKey)) {
            if (const Json* languages = json::find(*section, "languages")) {
                if (const Json* russian = json::find(*languages, "ru"))
                    replacements = *russian;
            }
        }
        logI(QStringLiteral("overrides[%1]").arg(json::dump(replacements)), std::nullopt, where);
        for (auto it = replacements.begin(); it != replacements.end(); ++it) {
            if (!isStyleKeyOf(sectionIndex, it.key())) {
                logW(QStringLiteral("Замена key[%1] пропущена: не текстовый стиль")
                         .arg(QString::fromStdString(it.key())),
                    std::nullopt, where);
                continue;
            }
            Json& section = design[sectionKey];
            // Looked up before the assignment so that the log can show the old value; an absent
            // style is simply added.
            const Json* current = json::find(section, it.key().c_str());
            logI(QStringLiteral("Замена key[%1]     [%2] -> [%3]")
                     .arg(QString::fromStdString(it.key()),
                         current ? json::dump(*current) : QStringLiteral("null"), json::dump(it.value())),
                std::nullopt, where);
            section[it.key()] = it.value();
        }
    }
}

template <class Optional>
Json sectionJson(const std::optional<Optional>& section)
{
    return section ? section->toJson() : Json::object();
}

// The section's own values over the theme's, completed by the built-in values.
template <class Complete>
typename Complete::Optional themed(
    const std::optional<typename Complete::Optional>& section, ColorTheme theme)
{
    using Optional = typename Complete::Optional;
    const Optional themeValues = theme == ColorTheme::dark ? Optional::dark() : Optional::light();
    const Optional merged
        = Optional::fromJson(ServiceOrvaneDesign::_mergeMaps({sectionJson(section), themeValues.toJson()}));
    return Complete::fromOptional(merged).toOptional();
}

// The design's font, then colour overrides over the section.
template <class Optional>
Optional withOverrides(const Optional& section, const DesignConfig& design)
{
    return section.copyWithFontStyle(design.fontStyles).copyWithColorStyle(design.colorStyles);
}

template <class Complete>
Complete complete(const std::optional<typename Complete::Optional>& section)
{
    return Complete::fromOptional(section.value_or(typename Complete::Optional{}));
}
} // namespace

ServiceOrvaneDesign::ServiceOrvaneDesign()
{
    // Gives the getters and configSwitch complete records before the first onBuildConfigUpdate.
    setDesignConfig(defaultDesignConfig());
}

const DesignConfig& ServiceOrvaneDesign::defaultDesignConfig()
{
    static const DesignConfig config = [] {
        DesignConfig c;
        c.preset = QStringLiteral("basic");
        c.designConfigBasic = DesignConfigBasicOptional{};
        c.designConfigClassic = DesignConfigClassicOptional{};
        c.designConfigModern = DesignConfigModernOptional{};
        return c;
    }();
    return config;
}

// Basic is the fallback: a configuration which reports neither classic nor modern ends there.
DesignPreset ServiceOrvaneDesign::presetOf(const DesignConfig& config)
{
    if (config.isClassic())
        return DesignPreset::classic;
    if (config.isModern())
        return DesignPreset::modern;
    return DesignPreset::basic;
}

void ServiceOrvaneDesign::setUseDefaultConfigSource(std::function<bool()> isUseDefaultConfig)
{
    _isUseDefaultConfig = std::move(isUseDefaultConfig);
}

// Layers go from strongest to weakest: {a:1} before {a:2, b:3} gives {a:1, b:3}. Presence of the
// key decides, so a null in an earlier layer also hides a later value.
Json ServiceOrvaneDesign::_mergeMaps(const QList<Json>& layers)
{
    Json result = Json::object();
    for (const Json& layer : layers) {
        for (auto it = layer.begin(); it != layer.end(); ++it) {
            if (!result.contains(it.key()))
                result[it.key()] = it.value();
        }
    }
    return result;
}

void ServiceOrvaneDesign::onBuildConfigUpdate()
{
    logI(QStringLiteral("вызван"));
    const QList<Brand> brands = service<ServiceOrvaneBaseUrl>().getLocalization().brands;
    // A brand's design counts only when the localization has exactly one brand; with none or
    // several the brand layer stays empty.
    const std::optional<DesignConfig> brandDesign
        = brands.size() == 1 ? std::optional(brands.first().config) : std::nullopt;
    setDesignConfig(createDesignConfig(brandDesign));
    logI(QStringLiteral("результат %1").arg(json::dump(_designConfig.toJson())));
}

DesignConfig ServiceOrvaneDesign::createDesignConfig(const std::optional<DesignConfig>& brandDesign) const
{
    logI(QStringLiteral("вызван"));
    // Forced values become keys only when set, since a key present in this first layer would hide
    // the same key in the layers below.
    Json overrides = Json::object();
    if (_colorTheme)
        overrides["color_theme"] = _colorTheme->toStdString();
    if (_preset)
        overrides["preset"] = _preset->toStdString();
    const Json defaults = defaultDesignConfig().toJson();

    Json merged;
    // The source may not have been set, and calling an empty std::function throws, hence the test
    // before the call. Forced values still win over the defaults here.
    if (_isUseDefaultConfig && _isUseDefaultConfig()) {
        merged = _mergeMaps({overrides, defaults});
    } else {
        const Json brand = brandDesign ? brandDesign->toJson() : Json::object();
        const Json localization = service<ServiceOrvaneBaseUrl>().getLocalization().designConfig.toJson();
        const Json general
            = service<ServiceOrvaneBuildConfig>().getBuildConfig().generalConfig.designConfig.toJson();
        // Strongest first: forced values, brand, localization, general configuration, defaults.
        // The merge is shallow, so a basic section in the brand layer hides the whole basic
        // section of the localization, its languages included.
        merged = _mergeMaps({overrides, Json::object(), brand, localization, general, defaults});
    }
    // Must run between the merge and the parsing: it edits JSON, and a replacement put in before
    // theming counts as the section's own value and so wins over the theme.
    applyLanguageReplacements(merged, std::source_location::current());

    const DesignConfig themedConfig = applyColorTheme(DesignConfig::fromJson(merged));
    DesignConfig result = themedConfig;
    // applyColorTheme has filled all three sections, so they can be dereferenced. Only the active
    // one takes the overrides; the others keep their themed values.
    switch (presetOf(themedConfig)) {
    case DesignPreset::basic:
        result.designConfigBasic = withOverrides(*themedConfig.designConfigBasic, themedConfig);
        break;
    case DesignPreset::classic:
        result.designConfigClassic = withOverrides(*themedConfig.designConfigClassic, themedConfig);
        break;
    case DesignPreset::modern:
        result.designConfigModern = withOverrides(*themedConfig.designConfigModern, themedConfig);
        break;
    }
    logI(QStringLiteral("результат %1").arg(json::dump(result.toJson())));
    return result;
}

DesignConfig ServiceOrvaneDesign::applyColorTheme(const DesignConfig& config)
{
    // Without a theme of its own, classic is dark and the other two are light.
    const std::optional<ColorTheme> theme = config.getColorTheme();
    const ColorTheme basicTheme = theme.value_or(ColorTheme::light);
    const ColorTheme classicTheme = theme.value_or(ColorTheme::dark);
    const ColorTheme modernTheme = theme.value_or(ColorTheme::light);
    return config.copyWith(themed<DesignConfigBasic>(config.designConfigBasic, basicTheme),
        themed<DesignConfigClassic>(config.designConfigClassic, classicTheme),
        themed<DesignConfigModern>(config.designConfigModern, modernTheme));
}

// The stored configuration changes only here, which keeps the preset and the three records in step
// with it. They are derived from the member because the argument has been moved from.
void ServiceOrvaneDesign::setDesignConfig(DesignConfig config)
{
    _designConfig = std::move(config);
    _activePreset = presetOf(_designConfig);
    _basic = complete<DesignConfigBasic>(_designConfig.designConfigBasic);
    _classic = complete<DesignConfigClassic>(_designConfig.designConfigClassic);
    _modern = complete<DesignConfigModern>(_designConfig.designConfigModern);
}

void ServiceOrvaneDesign::setDesignConfigType(std::optional<QString> preset)
{
    _preset = std::move(preset);
    // The rebuild reads _preset, so the forced value must be stored first.
    onBuildConfigUpdate();
    service<ToolsEventBus>().post(EventDesignUpdate{});
}

void ServiceOrvaneDesign::setDesignConfigColor(std::optional<QString> colorTheme)
{
    _colorTheme = std::move(colorTheme);
    onBuildConfigUpdate();
    service<ToolsEventBus>().post(EventDesignUpdate{});
}

ColorTheme ServiceOrvaneDesign::getColorTheme() const
{
    if (const auto theme = _designConfig.getColorTheme())
        return *theme;
    // Same fallback as in applyColorTheme; the two must agree, or this getter would report another
    // theme than the one the active section was built with.
    return _activePreset == DesignPreset::classic ? ColorTheme::dark : ColorTheme::light;
}
