#pragma once

#include "DesignConfig.h"
#include "DesignPresets.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <type_traits>

enum class DesignPreset { basic, classic, modern };

// Turns the build configuration into the one design every screen reads: merges the design layers,
// applies the per-language replacements for "ru", completes the three presets from the colour theme
// and the built-in values, and applies the colour and font overrides to the active preset. The three
// complete preset records are built once per rebuild, so a lookup only hands one over.
class ServiceOrvaneDesign {
public:
    ServiceOrvaneDesign();

    // Rebuilds the design from the build configuration in use. Posts no event.
    void onBuildConfigUpdate();
    DesignConfig createDesignConfig(const std::optional<DesignConfig>& brandDesign) const;
    // The configuration with three complete preset sections: its own values over the theme's.
    static DesignConfig applyColorTheme(const DesignConfig& config);

    // Forced preset / colour theme of the debug menu (none removes it): rebuild, then EventDesignUpdate.
    void setDesignConfigType(std::optional<QString> preset);
    void setDesignConfigColor(std::optional<QString> colorTheme);
    const std::optional<QString>& presetOverride() const { return _preset; }
    const std::optional<QString>& colorThemeOverride() const { return _colorTheme; }

    // Whether the debug switch "use the standard configuration" is on; the debug service provides it.
    void setUseDefaultConfigSource(std::function<bool()> isUseDefaultConfig);

    const DesignConfig& designConfig() const { return _designConfig; }
    DesignPreset activePreset() const { return _activePreset; }
    ColorTheme getColorTheme() const;
    const DesignConfigBasic& basic() const { return _basic; }
    const DesignConfigClassic& classic() const { return _classic; }
    const DesignConfigModern& modern() const { return _modern; }

    // Calls the function of the active preset with that preset's complete record.
    template <class B, class C, class M>
    auto configSwitch(B&& basic, C&& classic, M&& modern) const
        -> std::common_type_t<std::invoke_result_t<B, const DesignConfigBasic&>,
            std::invoke_result_t<C, const DesignConfigClassic&>,
            std::invoke_result_t<M, const DesignConfigModern&>>
    {
        switch (_activePreset) {
        case DesignPreset::classic:
            return classic(_classic);
        case DesignPreset::modern:
            return modern(_modern);
        case DesignPreset::basic:
            break;
        }
        return basic(_basic);
    }

    // Preset "basic", the three sections present and empty, nothing else.
    static const DesignConfig& defaultDesignConfig();
    static DesignPreset presetOf(const DesignConfig& config);

    // Shallow merge: the first layer that has a key gives its value; values are not merged inside.
    static Json _mergeMaps(const QList<Json>& layers);

private:
    void setDesignConfig(DesignConfig config);

    std::optional<QString> _preset;
    std::optional<QString> _colorTheme;
    std::function<bool()> _isUseDefaultConfig;
    DesignConfig _designConfig;
    DesignPreset _activePreset = DesignPreset::basic;
    DesignConfigBasic _basic;
    DesignConfigClassic _classic;
    DesignConfigModern _modern;
};
