import QtQuick
import GuestScreen
import GuestScreen.Services

// A simple alert: the message and one button that closes it. Error alerts use the error colour.
Item {
    id: alert

    property int routeId
    property string text
    property bool isError: false
    property string debugMessage
    property string buttonText: qsTr("OK")

    Rectangle {
        id: card
        anchors.centerIn: parent
        width: Math.min(alert.width * 0.8, Scaling.f(560))
        height: content.implicitHeight + Scaling.f(64)
        radius: Scaling.f(8)
        color: "#ffffff"

        Column {
            id: content
            anchors.centerIn: parent
            width: card.width - Scaling.f(64)
            spacing: Scaling.f(24)

            Text {
                width: parent.width
                text: alert.text
                color: alert.isError ? "#e74c3c" : "#1e1e1e"
                font.pixelSize: Scaling.f(22)
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
            }

            Rectangle {
                anchors.horizontalCenter: parent.horizontalCenter
                width: Scaling.f(200)
                height: Scaling.f(48)
                radius: Scaling.f(4)
                color: "#1e1e1e"

                Text {
                    anchors.centerIn: parent
                    text: alert.buttonText
                    color: "#ffffff"
                    font.pixelSize: Scaling.f(18)
                }

                MouseArea {
                    anchors.fill: parent
                    onClicked: Navigator.popRoute(alert.routeId, true)
                }
            }
        }
    }
}
