import QtQuick
import GuestScreen

// The search field of the developer screens, with the hint "Поиск".
Rectangle {
    id: field

    property alias text: input.text

    implicitWidth: 240
    height: 40
    radius: 20
    color: Qt.rgba(1, 1, 1, 0.1)
    border.color: input.activeFocus ? DebugStyle.accent : Qt.rgba(1, 1, 1, 0.3)

    TextInput {
        id: input
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        verticalAlignment: TextInput.AlignVCenter
        color: DebugStyle.text
        selectionColor: DebugStyle.accent
        font.family: DebugStyle.fontFamily
        font.pixelSize: 16
        clip: true
    }

    Text {
        textFormat: Text.PlainText
        anchors.fill: input
        verticalAlignment: Text.AlignVCenter
        visible: input.text.length === 0
        text: "Поиск"
        color: Qt.rgba(1, 1, 1, 0.5)
        font: input.font
    }
}
