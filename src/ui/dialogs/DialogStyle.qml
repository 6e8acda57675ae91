pragma Singleton
import QtQuick
import GuestScreen.Services

// Colours every dialog shares: the barrier over the screen behind it, the panel that holds it, and the
// colour of titles, texts and the close icon on that panel.
QtObject {
    function withAlpha(color, alpha) { return Qt.rgba(color.r, color.g, color.b, alpha) }

    readonly property color barrierColor: Design.configSwitch(
        withAlpha(Design.basic.colorPlain000000, 102 / 255),
        withAlpha(Design.classic.colorSuperDark303030, 204 / 255),
        withAlpha(Design.modern.colorPlain000000, 102 / 255))

    readonly property color panelColor: Design.configSwitch(
        Design.basic.colorPlainFFFFFF, Design.classic.colorBasic080808,
        Design.isDark ? Design.modern.colorBasicF0F0F0 : Design.modern.colorBasic202020)

    readonly property color contentColor: Design.configSwitch(
        Design.basic.color101010, Design.classic.colorBasicD8D8D8,
        Design.isDark ? Design.modern.colorBasic202020 : Design.modern.colorBasicF0F0F0)
}
