#pragma once

#include "RecordFields.h"
#include "StyleOverrides.h"
#include "TextStyle.h"

#include <QColor>

#include <array>
#include <memory>
#include <optional>

// The values of one design preset ("design_config_basic", "..._classic", "..._modern"): text styles,
// colours and "languages" (language code → style key → text style). `Keys` names the preset's keys
// and holds its built-in values:
//   enum Style {..., styleCount}; enum Color {..., colorCount};
//   static constexpr std::array<const char*, styleCount> styleKeys; ... colorKeys;
//   static constexpr std::array<QRgb, colorCount> defaultColors, lightColors, darkColors;
//   static std::array<TextStyle, styleCount> builtInStyles();

// As parsed: every value may be missing.
template <class Keys>
struct OptionalSection {
    std::array<std::optional<TextStyle>, Keys::styleCount> styles;
    std::array<std::optional<QColor>, Keys::colorCount> colors;
    std::optional<Json> languages;

    static OptionalSection fromJson(const Json& json)
    {
        OptionalSection section;
        for (std::size_t i = 0; i < Keys::styleCount; ++i)
            fields::read(json, Keys::styleKeys[i], section.styles[i]);
        for (std::size_t i = 0; i < Keys::colorCount; ++i)
            fields::read(json, Keys::colorKeys[i], section.colors[i]);
        section.languages = readLanguages(json);
        return section;
    }

    Json toJson() const
    {
        Json json = Json::object();
        for (std::size_t i = 0; i < Keys::styleCount; ++i)
            fields::write(json, Keys::styleKeys[i], styles[i]);
        for (std::size_t i = 0; i < Keys::colorCount; ++i)
            fields::write(json, Keys::colorKeys[i], colors[i]);
        fields::write(json, "languages", languages);
        return json;
    }

    // The section with every style / colour present in the overrides put in place of its own; keys the
    // section does not have are ignored. No overrides: the section unchanged.
    OptionalSection copyWithFontStyle(const std::optional<FontStyles>& fontStyles) const
    {
        return fontStyles ? copyWithOverrides(fontStyles->toJson()) : *this;
    }
    OptionalSection copyWithColorStyle(const std::optional<ColorStyles>& colorStyles) const
    {
        return colorStyles ? copyWithOverrides(colorStyles->toJson()) : *this;
    }

    // The built-in values of the light and of the dark colour theme.
    static OptionalSection light() { return builtIn(Keys::lightColors); }
    static OptionalSection dark() { return builtIn(Keys::darkColors); }

private:
    OptionalSection copyWithOverrides(const Json& overrides) const
    {
        Json json = toJson();
        for (auto it = overrides.begin(); it != overrides.end(); ++it)
            json[it.key()] = it.value();
        return fromJson(json);
    }

    static OptionalSection builtIn(const std::array<QRgb, Keys::colorCount>& colors)
    {
        OptionalSection section;
        const auto styles = Keys::builtInStyles();
        for (std::size_t i = 0; i < Keys::styleCount; ++i)
            section.styles[i] = styles[i];
        for (std::size_t i = 0; i < Keys::colorCount; ++i)
            section.colors[i] = QColor::fromRgba(colors[i]);
        return section;
    }

    // Every replacement style is read (and so checked) and written back in its own encoding.
    static std::optional<Json> readLanguages(const Json& json)
    {
        const Json* languages = json::find(json, "languages");
        if (!languages)
            return std::nullopt;
        json::requireObject(*languages, "languages");
        Json result = Json::object();
        for (auto language = languages->begin(); language != languages->end(); ++language) {
            json::requireObject(language.value(), "languages");
            Json styles = Json::object();
            for (auto style = language.value().begin(); style != language.value().end(); ++style) {
                json::requireObject(style.value(), "languages");
                styles[style.key()] = TextStyle::fromJson(style.value()).toJson();
            }
            result[language.key()] = std::move(styles);
        }
        return result;
    }
};

// Every value present. Copies share the values, so handing a record to a view or to QML is cheap.
template <class Keys>
class CompleteSection {
public:
    // The built-in values.
    CompleteSection() : _values(builtIn()) { }

    // The optional record's values, and the defaults' where it has none; "languages" is the optional
    // record's or empty.
    static CompleteSection fromOptional(
        const OptionalSection<Keys>& optional, const CompleteSection& defaults)
    {
        Values values;
        for (std::size_t i = 0; i < Keys::styleCount; ++i)
            values.styles[i] = optional.styles[i].value_or(defaults.style(i));
        for (std::size_t i = 0; i < Keys::colorCount; ++i)
            values.colors[i] = optional.colors[i].value_or(defaults.color(i));
        values.languages = optional.languages.value_or(Json::object());
        return CompleteSection(std::make_shared<const Values>(std::move(values)));
    }

    const TextStyle& style(std::size_t index) const { return _values->styles[index]; }
    const QColor& color(std::size_t index) const { return _values->colors[index]; }
    const Json& languages() const { return _values->languages; }

    OptionalSection<Keys> toOptional() const
    {
        OptionalSection<Keys> optional;
        for (std::size_t i = 0; i < Keys::styleCount; ++i)
            optional.styles[i] = _values->styles[i];
        for (std::size_t i = 0; i < Keys::colorCount; ++i)
            optional.colors[i] = _values->colors[i];
        optional.languages = _values->languages;
        return optional;
    }

    Json toJson() const { return toOptional().toJson(); }

    bool operator==(const CompleteSection& other) const
    {
        return _values == other._values
            || (_values->styles == other._values->styles && _values->colors == other._values->colors
                && _values->languages == other._values->languages);
    }

private:
    struct Values {
        std::array<TextStyle, Keys::styleCount> styles;
        std::array<QColor, Keys::colorCount> colors;
        Json languages = Json::object();
    };

    explicit CompleteSection(std::shared_ptr<const Values> values) : _values(std::move(values)) { }

    static std::shared_ptr<const Values> builtIn()
    {
        static const std::shared_ptr<const Values> values = [] {
            Values v;
            v.styles = Keys::builtInStyles();
            for (std::size_t i = 0; i < Keys::colorCount; ++i)
                v.colors[i] = QColor::fromRgba(Keys::defaultColors[i]);
            return std::make_shared<const Values>(std::move(v));
        }();
        return values;
    }

    std::shared_ptr<const Values> _values;
};
