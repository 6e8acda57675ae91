import QtQuick
import GuestScreen
import GuestScreen.Services

// One screen's debug payload full screen: its title, share, search, and the payload as a tree.
Rectangle {
    id: screen

    property int routeId
    property var payload
    property string search: ""

    color: "#000000"

    Item {
        id: titleRow
        x: 20
        y: 16
        width: screen.width - 40
        height: 48

        DebugBackButton {
            objectName: "back"
            anchors.verticalCenter: parent.verticalCenter
            onTapped: Navigator.popRoute(screen.routeId)
        }

        Text {
            textFormat: Text.PlainText
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: DebugTools.titleOf(screen.payload)
            color: DebugStyle.text
            font.family: DebugStyle.fontFamily
            font.pixelSize: 20
        }
    }

    Row {
        id: tools
        anchors.top: titleRow.bottom
        anchors.topMargin: 12
        x: 20
        width: screen.width - 40
        spacing: 12

        DebugTextButton {
            objectName: "share"
            anchors.verticalCenter: parent.verticalCenter
            text: "Поделиться"
            onTapped: DebugTools.sharePayload(screen.payload, screen.search)
        }

        DebugSearchField {
            objectName: "search"
            width: tools.width - x
            onTextChanged: screen.search = text.toLowerCase()
        }
    }

    Flickable {
        anchors.top: tools.bottom
        anchors.topMargin: 16
        anchors.bottom: parent.bottom
        width: screen.width
        contentHeight: data.implicitHeight + 40
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        WidgetDebugData {
            id: data
            objectName: "debugData"
            x: 20
            width: screen.width - 40
            view: DebugTools.viewOf(screen.payload, screen.search)
            search: screen.search
            titleSize: 20
            valueSize: 16
        }
    }
}
