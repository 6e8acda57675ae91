import QtQuick
import GuestScreen

// A labelled switch of the debug menu, red when on. The owner stores the value on `toggled`.
Item {
    id: row

    property string text
    property bool checked: false

    signal toggled(bool value)

    implicitHeight: 44
    implicitWidth: 320

    Text {
        textFormat: Text.PlainText
        anchors.left: parent.left
        anchors.right: track.left
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        text: row.text
        color: DebugStyle.text
        font.family: DebugStyle.fontFamily
        font.pixelSize: 14
        wrapMode: Text.Wrap
    }

    Rectangle {
        id: track
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: 44
        height: 24
        radius: height / 2
        color: row.checked ? Qt.rgba(0.9, 0.22, 0.21, 0.5) : Qt.rgba(1, 1, 1, 0.3)

        Rectangle {
            width: 22
            height: 22
            radius: 11
            y: 1
            x: row.checked ? track.width - width - 1 : 1
            color: row.checked ? DebugStyle.accent : "#e0e0e0"
            Behavior on x { NumberAnimation { duration: 120 } }
        }
    }

    MouseArea {
        anchors.fill: parent
        onClicked: row.toggled(!row.checked)
    }
}
