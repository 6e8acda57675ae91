pragma Singleton
import QtQuick
import GuestScreen
import GuestScreen.Services

// The colours of the home screen and its order panel in the active preset.
QtObject {
    // The frame behind both columns.
    readonly property color screenBackground: Design.configSwitch(
        Design.basic.colorPlainFFFFFF, Design.classic.colorBasic080808, Design.modern.colorGeneralFF6060)
    // The guest column.
    readonly property color leftColumn: Design.configSwitch(
        Design.basic.colorBasicF8F8F8, Design.classic.colorBasicF8F8F8, Design.modern.colorBasicF0F0F0)

    // Texts of the order panel: plain, and muted for what is zero or secondary.
    readonly property color text: Design.configSwitch(
        Design.basic.color101010, Design.classic.colorBasicD8D8D8, Design.modern.colorBasic202020)
    readonly property color muted: Design.configSwitch(
        Design.basic.colorDark606060, Design.classic.colorDark808080, Design.modern.colorDark583030)
    // A modifier with a price of its own.
    readonly property color modifierPositive: Design.configSwitch(
        Design.basic.colorGeneralFF1E1E, Design.classic.colorTertiaryF4B500, Design.modern.colorTertiaryFFEEB1)
    // Points spent in the summary.
    readonly property color accent: Design.configSwitch(
        Design.basic.colorGreen43AF00, Design.classic.colorGeneralD1B155, Design.modern.colorTertiaryFFEEB1)

    // The loyalty tiles: highlighted while they count something, muted otherwise.
    readonly property color tileHighlighted: Design.configSwitch(
        Design.basic.colorSecondaryFEC001, Design.classic.colorSecondary625225, Design.modern.colorBasic202020)
    // The design's or the preset's colour when it reads well on the tile (4.5:1), else the preset's
    // lightest or darkest colour that does.
    readonly property color tileHighlightedText: ReadableColors.textColorOn(tileHighlighted, [
        Design.buttonSecondaryTextColor !== undefined
            ? Design.buttonSecondaryTextColor
            : Design.configSwitch(Design.basic.color101010, Design.classic.colorBasicD8D8D8,
                                  Design.modern.colorSecondaryFFDC60)
    ].concat(Design.configSwitch([Design.basic.color101010, Design.basic.colorBasicF8F8F8],
                                 [Design.classic.colorBasicF8F8F8, Design.classic.colorBasic080808],
                                 [Design.modern.colorBasicF0F0F0, Design.modern.colorBasic202020])))
    readonly property color tileMuted: Design.configSwitch(
        Design.basic.colorBasicF8F8F8, Design.classic.colorSuperDark303030,
        Qt.rgba(Design.modern.colorBasicF0F0F0.r, Design.modern.colorBasicF0F0F0.g,
                Design.modern.colorBasicF0F0F0.b, 0.35))
    readonly property color tileMutedText: muted
}
