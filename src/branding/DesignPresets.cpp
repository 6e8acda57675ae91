/*
 * Supplies the built-in colours and text styles of the three presets as arrays that are read by
 * position. The colour arrays follow the Color enum of their key struct and the style lists follow
 * its Style enum, so an entry and its enumerator have to move together. The enum counts fix the
 * array sizes: an extra entry fails to compile, but a forgotten one leaves a zero colour at the
 * end, which is fully transparent. Palettes are constants, while styles are built anew on each
 * call.
 */
#include "DesignPresets.h"

namespace {
QString pragmatica()
{
    return QStringLiteral("Pragmatica");
}
QString helsaDisplay()
{
    return QStringLiteral("Helsa Display");
}
} // namespace

// Basic: plain_1, plain_2, basic_1, basic_2, basic_3, dark_1, superdark, light, general, general_v2,
// secondary, secondary_v2, green, error, success, hint, process.
const std::array<QRgb, BasicPresetKeys::colorCount> BasicPresetKeys::defaultColors{0xFFFFFFFF, 0xFF000000,
    0xFFF8F8F8, 0xFFD8D8D8, 0xFF101010, 0xFF606060, 0xFF383838, 0xFF202020, 0xFFFF1E1E, 0xFF008D42,
    0xFFFEC001, 0xFFFE9901, 0xFF43AF00, 0xFFFF1E1E, 0xFF42AF00, 0xFFFFF1DC, 0xFFFEC001};
// Differs from defaultColors in the first entry alone: plain_1 is FEFEFE instead of FFFFFF.
const std::array<QRgb, BasicPresetKeys::colorCount> BasicPresetKeys::lightColors{0xFFFEFEFE, 0xFF000000,
    0xFFF8F8F8, 0xFFD8D8D8, 0xFF101010, 0xFF606060, 0xFF383838, 0xFF202020, 0xFFFF1E1E, 0xFF008D42,
    0xFFFEC001, 0xFFFE9901, 0xFF43AF00, 0xFFFF1E1E, 0xFF42AF00, 0xFFFFF1DC, 0xFFFEC001};
// Roles stay in place while values flip: plain_1 becomes black and plain_2 white. With this
// palette the getter colorPlainFFFFFF gives black, so read the getter names as roles.
const std::array<QRgb, BasicPresetKeys::colorCount> BasicPresetKeys::darkColors{0xFF000000, 0xFFFFFFFF,
    0xFF202020, 0xFF646464, 0xFFF8F8F8, 0xFF606060, 0xFF383838, 0xFFD8D8D8, 0xFFFF4040, 0xFF008D42,
    0xFFD4A000, 0xFFFE9901, 0xFF43AF00, 0xFFFF1E1E, 0xFF43AF00, 0xFF505050, 0xFFFEC001};

std::array<TextStyle, BasicPresetKeys::styleCount> BasicPresetKeys::builtInStyles()
{
    // The fourth argument is written as a fraction of the size in the second: 17.0 / 14 on size 14
    // comes to 17. Keep the ".0", because integer division would turn 17 / 14 into 1 and 50 / 60
    // into 0.
    return {
        TextStyle::make(pragmatica(), 12, 0.48, 1.25, 450, 90), // small
        TextStyle::make(pragmatica(), 14, 0.24, 17.0 / 14, 600, 80), // small_2
        TextStyle::make(pragmatica(), 16, 0.32, 1.125, 600, 80), // g_small_2
        TextStyle::make(pragmatica(), 20, 0.4, 1.0, 600, 80), // medium
        TextStyle::make(pragmatica(), 40, -0.4, 0.875, 700, 50), // name
        TextStyle::make(pragmatica(), 60, -0.6, 50.0 / 60, 700, 50), // basic
        TextStyle::make(pragmatica(), 100, -2.0, 0.8, 700, 50), // big
    };
}

// Classic: basic_1, basic_2, basic_3, dark_1, dark_2, superdark, plain_1, general, secondary, tertiary,
// hint, error, success, process.
const std::array<QRgb, ClassicPresetKeys::colorCount> ClassicPresetKeys::defaultColors{0xFFF8F8F8, 0xFFD8D8D8,
    0xFF080808, 0xFF808080, 0xFF686868, 0xFF303030, 0xFF000000, 0xFFD1B155, 0xFF625225, 0xFFF4B500,
    0xFFFFF1DC, 0xFFD15555, 0xFF51CF5E, 0xFFFFDC60};
// Against defaultColors, basic_1 and basic_3 trade places, and so do basic_2 and superdark: 303030
// and D8D8D8 are swapped.
const std::array<QRgb, ClassicPresetKeys::colorCount> ClassicPresetKeys::lightColors{0xFF080808, 0xFF303030,
    0xFFF8F8F8, 0xFF808080, 0xFF686868, 0xFFD8D8D8, 0xFFFFFFFF, 0xFF977C2C, 0xFF625225, 0xFFF4B500,
    0xFFFCFCFC, 0xFFD15555, 0xFF51CF5E, 0xFFCD9800};
// Equal to defaultColors entry by entry, so the built-in look of this preset is its dark one. A
// change to one array has to be repeated in the other to keep that.
const std::array<QRgb, ClassicPresetKeys::colorCount> ClassicPresetKeys::darkColors{0xFFF8F8F8, 0xFFD8D8D8,
    0xFF080808, 0xFF808080, 0xFF686868, 0xFF303030, 0xFF000000, 0xFFD1B155, 0xFF625225, 0xFFF4B500,
    0xFFFFF1DC, 0xFFD15555, 0xFF51CF5E, 0xFFFFDC60};

std::array<TextStyle, ClassicPresetKeys::styleCount> ClassicPresetKeys::builtInStyles()
{
    // The entries for name and big stop after four arguments and take the rest from the defaults
    // of TextStyle::make; a change of those defaults reaches these two, but not title, which
    // spells its values out.
    return {
        TextStyle::make(pragmatica(), 12, 0.48, 1.25, 550, 90), // small
        TextStyle::make(pragmatica(), 14, 0.42, 15.0 / 14, 500, 90), // small_2
        TextStyle::make(pragmatica(), 20, 0.4, 1.0, 600, 80), // medium
        TextStyle::make(helsaDisplay(), 50, -1.0, 1.0), // name
        TextStyle::make(pragmatica(), 50, -0.5, 1.0, 378, 65), // basic (50, not 60)
        TextStyle::make(helsaDisplay(), 110, -2.2, 90.0 / 110), // big
        TextStyle::make(helsaDisplay(), 70, -1.4, 60.0 / 70, 400, 60), // title
    };
}

// Modern: basic_1, basic_2, basic_3, plain_1, general, secondary, tertiary, dark_1, green, error, success,
// process, hint.
const std::array<QRgb, ModernPresetKeys::colorCount> ModernPresetKeys::defaultColors{0xFFF0F0F0, 0xFFD0D0D0,
    0xFF202020, 0xFF000000, 0xFFFF6060, 0xFFFFDC60, 0xFFFFEEB1, 0xFF583030, 0xFF00740C, 0xFF7F0000,
    0xFF027F00, 0xFF5F4E11, 0xFFFFF1DC};
// Differs from defaultColors in process alone: D8B845 instead of 5F4E11.
const std::array<QRgb, ModernPresetKeys::colorCount> ModernPresetKeys::lightColors{0xFFF0F0F0, 0xFFD0D0D0,
    0xFF202020, 0xFF000000, 0xFFFF6060, 0xFFFFDC60, 0xFFFFEEB1, 0xFF583030, 0xFF00740C, 0xFF7F0000,
    0xFF027F00, 0xFFD8B845, 0xFFFFF1DC};
// basic_1 and basic_3 trade values and plain_1 turns white, while basic_2, tertiary and green keep
// their default values.
const std::array<QRgb, ModernPresetKeys::colorCount> ModernPresetKeys::darkColors{0xFF202020, 0xFFD0D0D0,
    0xFFF0F0F0, 0xFFFFFFFF, 0xFF490606, 0xFFCB552A, 0xFFFFEEB1, 0xFFA34522, 0xFF00740C, 0xFFFF4343,
    0xFF037F00, 0xFFAB900A, 0xFF981F1F};

std::array<TextStyle, ModernPresetKeys::styleCount> ModernPresetKeys::builtInStyles()
{
    // The entries for name and basic pass nullopt as third argument, which leaves the value unset
    // instead of giving 0.
    return {
        TextStyle::make(pragmatica(), 12, 0.48, 1.25, 550, 90), // small
        TextStyle::make(pragmatica(), 14, 0.56, 15.0 / 14, 650, 80), // small_2
        TextStyle::make(pragmatica(), 20, 0.8, 1.0, 650, 80), // medium
        TextStyle::make(pragmatica(), 42, std::nullopt, 40.0 / 42, 800, 60), // name
        TextStyle::make(pragmatica(), 60, std::nullopt, 50.0 / 60, 800, 60), // basic
        TextStyle::make(pragmatica(), 100, -1.0, 0.8, 760, 55), // big
    };
}
