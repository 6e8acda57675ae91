import QtQuick
import GuestScreen.Services

// The toast at the top of the screen: full width, the toast's colour, white centred text. A tap closes it.
Rectangle {
    id: toast

    height: message.implicitHeight + 32
    color: Flushbar.color
    visible: opacity > 0
    opacity: Flushbar.visible ? 1 : 0
    Behavior on opacity { NumberAnimation { duration: 200 } }

    Text {
        id: message
        textFormat: Text.PlainText
        anchors.fill: parent
        anchors.margins: 16
        text: Flushbar.text
        color: "#ffffff"
        font.family: "Roboto"
        font.pixelSize: 16
        lineHeight: 1.5
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }

    MouseArea {
        anchors.fill: parent
        onClicked: Flushbar.close()
    }
}
