import QtQuick
import GuestScreen

// The round back button of the developer screens.
Rectangle {
    id: button

    signal tapped()

    width: 48
    height: 48
    radius: width / 2
    color: Qt.rgba(1, 1, 1, area.pressed ? 0.24 : 0.12)

    WidgetAppIcon {
        anchors.centerIn: parent
        source: "assets/icons/arrow_back.32.svg"
        size: 28
        color: DebugStyle.text
        tapMargin: 0
    }

    MouseArea {
        id: area
        anchors.fill: parent
        onClicked: button.tapped()
    }
}
