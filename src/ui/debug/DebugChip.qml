import QtQuick
import GuestScreen

// A choice chip: outlined, filled with `fillColor` when selected.
Rectangle {
    id: chip

    property string text
    property bool selected: false
    property color fillColor: DebugStyle.accent
    property int borderWidth: 1

    signal tapped()
    signal longPressed()

    implicitWidth: Math.max(label.implicitWidth + 28, 48)
    implicitHeight: 34
    radius: height / 2
    color: selected ? fillColor : "transparent"
    border.color: DebugStyle.text
    border.width: borderWidth

    Text {
        id: label
        textFormat: Text.PlainText
        anchors.centerIn: parent
        text: chip.text.length > 0 ? chip.text : "\u2205"
        color: DebugStyle.text
        font.family: DebugStyle.fontFamily
        font.pixelSize: 15
    }

    MouseArea {
        anchors.fill: parent
        onClicked: chip.tapped()
        onPressAndHold: chip.longPressed()
    }
}
