import QtQuick

// The minus or plus button of the Figma panel; press and release are reported separately.
Rectangle {
    id: button

    property string text

    signal pressed()
    signal released()

    width: 44
    height: 36
    radius: 4
    color: area.pressed ? Qt.rgba(1, 1, 1, 0.3) : Qt.rgba(1, 1, 1, 0.15)

    Text {
        textFormat: Text.PlainText
        anchors.centerIn: parent
        text: button.text
        color: "#ffffff"
        font.pixelSize: 22
    }

    MouseArea {
        id: area
        anchors.fill: parent
        onPressed: button.pressed()
        onReleased: button.released()
        onCanceled: button.released()
    }
}
