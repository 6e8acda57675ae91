import QtQuick
import GuestScreen

// A text button of the debug menu: red text, or white text on red when `filled`.
Rectangle {
    id: button

    property string text
    property bool filled: false
    property int pixelSize: 18

    signal tapped()

    implicitWidth: label.implicitWidth + 32
    implicitHeight: label.implicitHeight + 20
    radius: 4
    color: filled ? DebugStyle.accent : (area.pressed ? Qt.rgba(1, 1, 1, 0.08) : "transparent")
    opacity: area.pressed && filled ? 0.8 : 1

    Text {
        id: label
        textFormat: Text.PlainText
        anchors.centerIn: parent
        text: button.text
        color: button.filled ? DebugStyle.text : DebugStyle.accent
        font.family: DebugStyle.fontFamily
        font.pixelSize: button.pixelSize
        font.weight: Font.Medium
    }

    MouseArea {
        id: area
        anchors.fill: parent
        onClicked: button.tapped()
    }
}
