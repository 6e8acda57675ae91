/*
 * Defines, for each preset, a key struct that ties enum positions to JSON keys and built-in
 * values, and a value class that gives QML named access to a complete set of them. The key structs
 * are parameters of the section templates: OptionalSection holds what a settings layer provides,
 * and CompleteSection what the screens read. Data runs from an optional section through
 * fromOptional, which fills gaps from a defaults record, into the value class, whose getters look
 * values up by enumerator. Position is the shared contract, so enum, key list and value arrays
 * must keep the same order.
 */
#pragma once

#include "PresetSection.h"

// The keys and built-in values of the three design presets, and their complete records as the screens
// read them (getters named after the built-in colour or size they stand for).

struct BasicPresetKeys {
    // The enumerators are array positions and styleCount, being last, is their number; add new
    // styles before it. Both enums are unscoped and share the struct's scope, so a style and a
    // colour can't have the same name.
    enum Style { small, small2, gSmall2, medium, name, basic, big, styleCount };
    // The order here governs colorKeys and the three palettes. Inserting general between two
    // others, for example, without the same insertion in those arrays would shift each later
    // colour to its neighbour's value.
    enum Color {
        plain1,
        plain2,
        basic1,
        basic2,
        basic3,
        dark1,
        superdark,
        light,
        general,
        generalV2,
        secondary,
        secondaryV2,
        green,
        error,
        success,
        hint,
        process,
        colorCount
    };
    // Entry i is the JSON key of the style with value i: gSmall2 is 2 and maps to "g_small_2". A
    // list that is too short still compiles and ends in null pointers.
    static constexpr std::array<const char*, styleCount> styleKeys{
        "small", "small_2", "g_small_2", "medium", "name", "basic", "big"};
    // JSON spelling of the Color enumerators in the same order; numbered variants take an
    // underscore, so generalV2 is "general_v2".
    static constexpr std::array<const char*, colorCount> colorKeys{"plain_1", "plain_2", "basic_1", "basic_2",
        "basic_3", "dark_1", "superdark", "light", "general", "general_v2", "secondary", "secondary_v2",
        "green", "error", "success", "hint", "process"};
    // The three palettes hold plain integers known at compile time, so they are ready before any
    // code runs, even for static objects in other source files.
    static const std::array<QRgb, colorCount> defaultColors;
    static const std::array<QRgb, colorCount> lightColors;
    static const std::array<QRgb, colorCount> darkColors;
    // A function and not a constant, because the styles hold font family strings that are made at
    // run time. Each call builds the whole array again, so keep the result when reading several
    // styles.
    static std::array<TextStyle, styleCount> builtInStyles();
};

// Positions are private to each preset. The same name can stand elsewhere: plain1 is 0 in Basic, 6
// here and 3 in Modern, so never use an enumerator of one key struct to index the arrays of
// another.
struct ClassicPresetKeys {
    // Has title, which the other two presets lack, and no gSmall2; medium is therefore 2 here but
    // 3 in Basic.
    enum Style { small, small2, medium, name, basic, big, title, styleCount };
    // Fourteen colours against seventeen in Basic: dark2 and tertiary are here, while plain2,
    // light, green and the two V2 colours are not.
    enum Color {
        basic1,
        basic2,
        basic3,
        dark1,
        dark2,
        superdark,
        plain1,
        general,
        secondary,
        tertiary,
        hint,
        error,
        success,
        process,
        colorCount
    };
    // Follows Style above, with "title" last at position 6.
    static constexpr std::array<const char*, styleCount> styleKeys{
        "small", "small_2", "medium", "name", "basic", "big", "title"};
    // Follows Color above; the palettes in the source file use this order too.
    static constexpr std::array<const char*, colorCount> colorKeys{"basic_1", "basic_2", "basic_3", "dark_1",
        "dark_2", "superdark", "plain_1", "general", "secondary", "tertiary", "hint", "error", "success",
        "process"};
    static const std::array<QRgb, colorCount> defaultColors;
    static const std::array<QRgb, colorCount> lightColors;
    static const std::array<QRgb, colorCount> darkColors;
    static std::array<TextStyle, styleCount> builtInStyles();
};

// The smallest set, with thirteen colours and six styles. A key that exists in another preset but
// not here, such as "superdark" or "title", has no position in this one.
struct ModernPresetKeys {
    enum Style { small, small2, medium, name, basic, big, styleCount };
    // hint comes last here, after process, whereas in the other two presets it stands before
    // process. Check the order when copying palette values between presets.
    enum Color {
        basic1,
        basic2,
        basic3,
        plain1,
        general,
        secondary,
        tertiary,
        dark1,
        green,
        error,
        success,
        process,
        hint,
        colorCount
    };
    // Six keys in the order of Style; there is no "title" and no "g_small_2".
    static constexpr std::array<const char*, styleCount> styleKeys{
        "small", "small_2", "medium", "name", "basic", "big"};
    // Follows Color above, so "plain_1" is the fourth key and "dark_1" the eighth.
    static constexpr std::array<const char*, colorCount> colorKeys{"basic_1", "basic_2", "basic_3", "plain_1",
        "general", "secondary", "tertiary", "dark_1", "green", "error", "success", "process", "hint"};
    static const std::array<QRgb, colorCount> defaultColors;
    static const std::array<QRgb, colorCount> lightColors;
    static const std::array<QRgb, colorCount> darkColors;
    // Returns a fresh array in the order of Style, six entries long.
    static std::array<TextStyle, styleCount> builtInStyles();
};

using DesignConfigBasicOptional = OptionalSection<BasicPresetKeys>;
using DesignConfigClassicOptional = OptionalSection<ClassicPresetKeys>;
using DesignConfigModernOptional = OptionalSection<ModernPresetKeys>;

// Complete value record of the basic preset. Getter names carry the built-in default value, yet
// they return whatever the record holds: with an override or another palette, colorGeneralFF1E1E
// need not be FF1E1E. Treat the name as a fixed label for the key, since QML refers to it.
class DesignConfigBasic {
    // A gadget is a plain value whose properties QML can read without a QObject. It has no
    // signals, so bindings learn of a change through the object that hands the record out; Design
    // does this with designChanged.
    Q_GADGET
    Q_PROPERTY(QColor colorPlainFFFFFF READ colorPlainFFFFFF)
    Q_PROPERTY(QColor colorPlain000000 READ colorPlain000000)
    Q_PROPERTY(QColor colorBasicF8F8F8 READ colorBasicF8F8F8)
    Q_PROPERTY(QColor colorBasicD8D8D8 READ colorBasicD8D8D8)
    Q_PROPERTY(QColor color101010 READ color101010)
    Q_PROPERTY(QColor colorDark606060 READ colorDark606060)
    Q_PROPERTY(QColor colorSuperDark383838 READ colorSuperDark383838)
    Q_PROPERTY(QColor colorLight202020 READ colorLight202020)
    Q_PROPERTY(QColor colorGeneralFF1E1E READ colorGeneralFF1E1E)
    Q_PROPERTY(QColor colorGeneral008D42 READ colorGeneral008D42)
    Q_PROPERTY(QColor colorSecondaryFEC001 READ colorSecondaryFEC001)
    Q_PROPERTY(QColor colorSecondaryFE9901 READ colorSecondaryFE9901)
    Q_PROPERTY(QColor colorGreen43AF00 READ colorGreen43AF00)
    Q_PROPERTY(QColor colorErrorFF1E1E READ colorErrorFF1E1E)
    Q_PROPERTY(QColor colorSuccess42AF00 READ colorSuccess42AF00)
    Q_PROPERTY(QColor colorHint READ colorHint)
    Q_PROPERTY(QColor colorProcess READ colorProcess)
    Q_PROPERTY(TextStyle styleSmall12 READ styleSmall12)
    Q_PROPERTY(TextStyle styleSmall14 READ styleSmall14)
    Q_PROPERTY(TextStyle styleGSmall2 READ styleGSmall2)
    Q_PROPERTY(TextStyle styleMedium20 READ styleMedium20)
    Q_PROPERTY(TextStyle styleName40 READ styleName40)
    Q_PROPERTY(TextStyle styleBasic60 READ styleBasic60)
    Q_PROPERTY(TextStyle styleBig100 READ styleBig100)

public:
    using Keys = BasicPresetKeys;
    using Optional = DesignConfigBasicOptional;

    // Also serves as the default for the defaults parameter of fromOptional, so a call with one
    // argument falls back to the built-in values.
    DesignConfigBasic() = default; // the built-in values
    // Takes what the optional section sets and the rest from defaults. If the section holds just
    // "general", the other sixteen colours and the seven styles come from defaults. Passing an
    // already completed record as defaults stacks layers: the later section wins where it has a
    // value.
    static DesignConfigBasic fromOptional(const Optional& optional, const DesignConfigBasic& defaults = {})
    {
        return DesignConfigBasic(CompleteSection<Keys>::fromOptional(optional, defaults._values));
    }
    Optional toOptional() const { return _values.toOptional(); }
    Json toJson() const { return _values.toJson(); }
    // The reference points into this record. Design::basic() returns a copy, so a reference taken
    // from that temporary is dead after the full expression; copy the value or keep the record
    // alive.
    const Json& languages() const { return _values.languages(); }
    // Compares the single member, so two records are equal when their sections are, no matter
    // which layers they were built from.
    bool operator==(const DesignConfigBasic&) const = default;

    // The getters below are fixed lookups by enumerator and return references into the record,
    // with the same lifetime rule as languages().
    const QColor& colorPlainFFFFFF() const { return _values.color(Keys::plain1); }
    const QColor& colorPlain000000() const { return _values.color(Keys::plain2); }
    const QColor& colorBasicF8F8F8() const { return _values.color(Keys::basic1); }
    const QColor& colorBasicD8D8D8() const { return _values.color(Keys::basic2); }
    // Reads basic_3 although its name, unlike those of basic_1 and basic_2, has no "Basic" in it.
    const QColor& color101010() const { return _values.color(Keys::basic3); }
    const QColor& colorDark606060() const { return _values.color(Keys::dark1); }
    const QColor& colorSuperDark383838() const { return _values.color(Keys::superdark); }
    // The key is "light" but the default value is the dark grey 202020; in the dark palette it is
    // D8D8D8.
    const QColor& colorLight202020() const { return _values.color(Keys::light); }
    const QColor& colorGeneralFF1E1E() const { return _values.color(Keys::general); }
    // A colour of its own with the key "general_v2", and no variant computed from general:
    // overriding "general" leaves it at 008D42.
    const QColor& colorGeneral008D42() const { return _values.color(Keys::generalV2); }
    const QColor& colorSecondaryFEC001() const { return _values.color(Keys::secondary); }
    const QColor& colorSecondaryFE9901() const { return _values.color(Keys::secondaryV2); }
    const QColor& colorGreen43AF00() const { return _values.color(Keys::green); }
    // Has the same default as colorGeneralFF1E1E but another key, so a brand can change its
    // general colour and leave errors red. Choose between the two by meaning and not by value.
    const QColor& colorErrorFF1E1E() const { return _values.color(Keys::error); }
    const QColor& colorSuccess42AF00() const { return _values.color(Keys::success); }
    // This getter and colorProcess carry no value in their names; the defaults are FFF1DC and
    // FEC001.
    const QColor& colorHint() const { return _values.color(Keys::hint); }
    const QColor& colorProcess() const { return _values.color(Keys::process); }
    const TextStyle& styleSmall12() const { return _values.style(Keys::small); }
    const TextStyle& styleSmall14() const { return _values.style(Keys::small2); }
    // Named after the key and not the size, which is 16 by default; it lies between styleSmall14
    // and styleMedium20.
    const TextStyle& styleGSmall2() const { return _values.style(Keys::gSmall2); }
    const TextStyle& styleMedium20() const { return _values.style(Keys::medium); }
    const TextStyle& styleName40() const { return _values.style(Keys::name); }
    const TextStyle& styleBasic60() const { return _values.style(Keys::basic); }
    const TextStyle& styleBig100() const { return _values.style(Keys::big); }

private:
    // Private, so outside code gets a record from the built-in values, from fromOptional or by
    // copying another one, and can't wrap a section directly.
    explicit DesignConfigBasic(CompleteSection<Keys> values) : _values(std::move(values)) { }
    // The only state of the class; a new colour or style needs a getter and a Q_PROPERTY above,
    // but no new member.
    CompleteSection<Keys> _values;
};

// Complete value record of the classic preset, built like the basic one over its own keys. Equal
// getter names across the classes don't promise equal keys or values, so look up the mapping
// before moving QML from one preset to another.
class DesignConfigClassic {
    Q_GADGET
    Q_PROPERTY(QColor colorBasicF8F8F8 READ colorBasicF8F8F8)
    Q_PROPERTY(QColor colorBasicD8D8D8 READ colorBasicD8D8D8)
    Q_PROPERTY(QColor colorBasic080808 READ colorBasic080808)
    Q_PROPERTY(QColor colorDark808080 READ colorDark808080)
    Q_PROPERTY(QColor colorDark686868 READ colorDark686868)
    Q_PROPERTY(QColor colorSuperDark303030 READ colorSuperDark303030)
    Q_PROPERTY(QColor colorPlain000000 READ colorPlain000000)
    Q_PROPERTY(QColor colorGeneralD1B155 READ colorGeneralD1B155)
    Q_PROPERTY(QColor colorSecondary625225 READ colorSecondary625225)
    Q_PROPERTY(QColor colorTertiaryF4B500 READ colorTertiaryF4B500)
    Q_PROPERTY(QColor colorHintFFF1DC READ colorHintFFF1DC)
    Q_PROPERTY(QColor colorErrorD15555 READ colorErrorD15555)
    Q_PROPERTY(QColor colorSuccess51CF5E READ colorSuccess51CF5E)
    Q_PROPERTY(QColor colorProcess READ colorProcess)
    Q_PROPERTY(TextStyle styleSmall12 READ styleSmall12)
    Q_PROPERTY(TextStyle styleSmall14 READ styleSmall14)
    Q_PROPERTY(TextStyle styleMedium20 READ styleMedium20)
    Q_PROPERTY(TextStyle styleName50 READ styleName50)
    Q_PROPERTY(TextStyle styleBasic60 READ styleBasic60)
    Q_PROPERTY(TextStyle styleBig110 READ styleBig110)
    Q_PROPERTY(TextStyle styleTitle70 READ styleTitle70)

public:
    using Keys = ClassicPresetKeys;
    using Optional = DesignConfigClassicOptional;

    DesignConfigClassic() = default; // the built-in values
    // Values that are missing from the section are taken from defaults, here the built-in classic
    // set unless a record is passed. The types keep presets apart: a basic section or record is
    // not accepted.
    static DesignConfigClassic fromOptional(
        const Optional& optional, const DesignConfigClassic& defaults = {})
    {
        return DesignConfigClassic(CompleteSection<Keys>::fromOptional(optional, defaults._values));
    }
    Optional toOptional() const { return _values.toOptional(); }
    Json toJson() const { return _values.toJson(); }
    const Json& languages() const { return _values.languages(); }
    bool operator==(const DesignConfigClassic&) const = default;

    // Holds F8F8F8 in the default and dark palettes but 080808 in the light one, so it suits a
    // foreground role and not a fixed light colour.
    const QColor& colorBasicF8F8F8() const { return _values.color(Keys::basic1); }
    const QColor& colorBasicD8D8D8() const { return _values.color(Keys::basic2); }
    const QColor& colorBasic080808() const { return _values.color(Keys::basic3); }
    const QColor& colorDark808080() const { return _values.color(Keys::dark1); }
    const QColor& colorDark686868() const { return _values.color(Keys::dark2); }
    const QColor& colorSuperDark303030() const { return _values.color(Keys::superdark); }
    // Reads plain_1, while the getter of the same name in the basic record reads plain_2. An
    // override of "plain_1" thus reaches this one, but not that one.
    const QColor& colorPlain000000() const { return _values.color(Keys::plain1); }
    const QColor& colorGeneralD1B155() const { return _values.color(Keys::general); }
    const QColor& colorSecondary625225() const { return _values.color(Keys::secondary); }
    const QColor& colorTertiaryF4B500() const { return _values.color(Keys::tertiary); }
    const QColor& colorHintFFF1DC() const { return _values.color(Keys::hint); }
    const QColor& colorErrorD15555() const { return _values.color(Keys::error); }
    const QColor& colorSuccess51CF5E() const { return _values.color(Keys::success); }
    const QColor& colorProcess() const { return _values.color(Keys::process); }
    const TextStyle& styleSmall12() const { return _values.style(Keys::small); }
    const TextStyle& styleSmall14() const { return _values.style(Keys::small2); }
    const TextStyle& styleMedium20() const { return _values.style(Keys::medium); }
    const TextStyle& styleName50() const { return _values.style(Keys::name); }
    const TextStyle& styleBasic60() const { return _values.style(Keys::basic); }
    const TextStyle& styleBig110() const { return _values.style(Keys::big); }
    // There is no counterpart in the other presets, so a textSwitch call that uses it has to name
    // different styles for basic and modern.
    const TextStyle& styleTitle70() const { return _values.style(Keys::title); }

private:
    explicit DesignConfigClassic(CompleteSection<Keys> values) : _values(std::move(values)) { }
    // Starts with the built-in classic values when the record is default-constructed.
    CompleteSection<Keys> _values;
};

// Complete value record of the modern preset; it has the same shape as the other two, with
// thirteen colours and six styles.
class DesignConfigModern {
    Q_GADGET
    Q_PROPERTY(QColor colorBasicF0F0F0 READ colorBasicF0F0F0)
    Q_PROPERTY(QColor colorBasicD0D0D0 READ colorBasicD0D0D0)
    Q_PROPERTY(QColor colorBasic202020 READ colorBasic202020)
    Q_PROPERTY(QColor colorPlain000000 READ colorPlain000000)
    Q_PROPERTY(QColor colorGeneralFF6060 READ colorGeneralFF6060)
    Q_PROPERTY(QColor colorSecondaryFFDC60 READ colorSecondaryFFDC60)
    Q_PROPERTY(QColor colorTertiaryFFEEB1 READ colorTertiaryFFEEB1)
    Q_PROPERTY(QColor colorDark583030 READ colorDark583030)
    Q_PROPERTY(QColor colorGreen00740C READ colorGreen00740C)
    Q_PROPERTY(QColor colorError7F0000 READ colorError7F0000)
    Q_PROPERTY(QColor colorSuccess027F00 READ colorSuccess027F00)
    Q_PROPERTY(QColor colorProcess READ colorProcess)
    Q_PROPERTY(QColor colorHint READ colorHint)
    Q_PROPERTY(TextStyle styleSmall12 READ styleSmall12)
    Q_PROPERTY(TextStyle styleSmall14 READ styleSmall14)
    Q_PROPERTY(TextStyle styleMedium20 READ styleMedium20)
    Q_PROPERTY(TextStyle styleName42 READ styleName42)
    Q_PROPERTY(TextStyle styleBasic60 READ styleBasic60)
    Q_PROPERTY(TextStyle styleBig100 READ styleBig100)

public:
    using Keys = ModernPresetKeys;
    using Optional = DesignConfigModernOptional;

    DesignConfigModern() = default; // the built-in values
    // With an empty section the result equals defaults; with one colour set, the other twelve and
    // the styles come from there.
    static DesignConfigModern fromOptional(const Optional& optional, const DesignConfigModern& defaults = {})
    {
        return DesignConfigModern(CompleteSection<Keys>::fromOptional(optional, defaults._values));
    }
    Optional toOptional() const { return _values.toOptional(); }
    Json toJson() const { return _values.toJson(); }
    const Json& languages() const { return _values.languages(); }
    bool operator==(const DesignConfigModern&) const = default;

    const QColor& colorBasicF0F0F0() const { return _values.color(Keys::basic1); }
    const QColor& colorBasicD0D0D0() const { return _values.color(Keys::basic2); }
    const QColor& colorBasic202020() const { return _values.color(Keys::basic3); }
    // Black by default but white in the dark palette, where colorBasicF0F0F0 and colorBasic202020
    // also trade values. Pairs of these colours therefore keep their contrast when the theme
    // changes.
    const QColor& colorPlain000000() const { return _values.color(Keys::plain1); }
    const QColor& colorGeneralFF6060() const { return _values.color(Keys::general); }
    const QColor& colorSecondaryFFDC60() const { return _values.color(Keys::secondary); }
    const QColor& colorTertiaryFFEEB1() const { return _values.color(Keys::tertiary); }
    const QColor& colorDark583030() const { return _values.color(Keys::dark1); }
    const QColor& colorGreen00740C() const { return _values.color(Keys::green); }
    const QColor& colorError7F0000() const { return _values.color(Keys::error); }
    const QColor& colorSuccess027F00() const { return _values.color(Keys::success); }
    // The one colour in which the default and light palettes of this preset differ, 5F4E11 against
    // D8B845, so its name carries no value.
    const QColor& colorProcess() const { return _values.color(Keys::process); }
    const QColor& colorHint() const { return _values.color(Keys::hint); }
    const TextStyle& styleSmall12() const { return _values.style(Keys::small); }
    const TextStyle& styleSmall14() const { return _values.style(Keys::small2); }
    const TextStyle& styleMedium20() const { return _values.style(Keys::medium); }
    // The name style has another default size in each preset: 40 in basic, 50 in classic and 42
    // here.
    const TextStyle& styleName42() const { return _values.style(Keys::name); }
    const TextStyle& styleBasic60() const { return _values.style(Keys::basic); }
    const TextStyle& styleBig100() const { return _values.style(Keys::big); }

private:
    // Takes the section by value and moves it into place, so the temporary made by fromOptional
    // isn't copied again.
    explicit DesignConfigModern(CompleteSection<Keys> values) : _values(std::move(values)) { }
    CompleteSection<Keys> _values;
};

// Registers the records as types that a QVariant can hold. The macros specialise a Qt template and
// need complete classes, so they stand at global scope after the definitions.
Q_DECLARE_METATYPE(DesignConfigBasic)
Q_DECLARE_METATYPE(DesignConfigClassic)
Q_DECLARE_METATYPE(DesignConfigModern)
