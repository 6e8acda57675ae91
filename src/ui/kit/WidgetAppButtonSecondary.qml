import QtQuick
import GuestScreen
import GuestScreen.Services

// The outlined button: a 1 px outline and the text in the given colours, the same corner rule as the
// main button, and the same guard against a second tap while the action runs.
Item {
    id: button

    property string text
    property var action: null
    property color outlineColor: Design.configSwitch(Design.basic.color101010, Design.classic.colorBasicD8D8D8,
                                                     Design.modern.colorBasic202020)
    property color textColor: outlineColor
    readonly property bool busy: guard.busy

    implicitWidth: Math.max(Scaling.f(160), label.implicitWidth + 16)
    implicitHeight: Scaling.h(50)

    BusyGuard {
        id: guard
    }

    HapticWidget {
        anchors.fill: parent
        onTapped: guard.run(button.action)

        Rectangle {
            anchors.fill: parent
            radius: Design.buttonBorderRadius !== undefined ? Design.buttonBorderRadius
                                                            : (Design.isBasic ? 4 : 0)
            color: "transparent"
            border.color: button.outlineColor
            border.width: 1
            // Fractional positions at large scales would otherwise drop a side of the thin outline.
            antialiasing: true
            clip: true

            AppText {
                id: label
                anchors.centerIn: parent
                width: parent.width - 2
                height: parent.height - 2
                text: Design.toUpperCaseIfDefault(button.text)
                textStyle: Design.textSwitch(Design.basic.styleMedium20, Design.classic.styleSmall14,
                                             Design.modern.styleMedium20)
                color: button.textColor
                maximumLineCount: 1
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
        }
    }
}
