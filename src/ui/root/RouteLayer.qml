import QtQuick
import GuestScreen.Services

// Draws the navigator's route stack: every page and dialog is the QML view named by its route,
// created with the route's properties plus its routeId. A dialog lies on a dimming barrier.
Item {
    id: routeLayer

    Repeater {
        model: Navigator

        delegate: Item {
            id: route

            required property int index
            required property int routeId
            required property string component
            required property var properties
            required property bool isDialog
            required property string transition
            required property bool barrierDismissible

            width: routeLayer.width
            height: routeLayer.height
            z: index

            Rectangle {
                anchors.fill: parent
                visible: route.isDialog
                color: "#80000000"

                MouseArea {
                    anchors.fill: parent
                    onClicked: if (route.barrierDismissible) Navigator.popRoute(route.routeId)
                }
            }

            Loader {
                id: view
                anchors.fill: parent
                focus: true
                opacity: 0
                x: route.transition === "slide" ? routeLayer.width : 0

                Component.onCompleted: {
                    const initial = Object.assign({ "routeId": route.routeId }, route.properties)
                    setSource(Qt.resolvedUrl(route.component + ".qml"), initial)
                }
                onLoaded: appear.start()

                ParallelAnimation {
                    id: appear
                    NumberAnimation { target: view; property: "opacity"; to: 1; duration: 250 }
                    NumberAnimation { target: view; property: "x"; to: 0; duration: 250; easing.type: Easing.OutCubic }
                }
            }
        }
    }
}
