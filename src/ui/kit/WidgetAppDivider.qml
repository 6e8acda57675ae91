import QtQuick
import GuestScreen.Services

// A line: full width (or, vertical, full height) with a margin around it. Thickness follows the preset
// (dividerSize) unless given; the colour follows the preset, in modern by the `dark` flag.
Item {
    id: divider

    property real margin: 0
    property bool vertical: false
    property bool dark: false
    property real thickness: Design.dividerSize
    property color color: Design.configSwitch(Design.basic.colorBasicD8D8D8, Design.classic.colorSecondary625225,
                                              dark ? Design.modern.colorBasic202020 : Design.modern.colorBasicD0D0D0)

    implicitWidth: vertical ? thickness + 2 * margin : 0
    implicitHeight: vertical ? 0 : thickness + 2 * margin

    Rectangle {
        anchors.fill: parent
        anchors.margins: divider.margin
        color: divider.color
    }
}
