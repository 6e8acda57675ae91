import QtQuick
import GuestScreen
import GuestScreen.Services

// Draws the navigator's route stack, each route over the whole layer in stack order: pages (FadeRoute)
// fade in and out with the default 300 ms, or slide in from the right; dialog routes lie in their frame
// (WidgetGeneralDialog) and fade in 200 ms. The top route holds the keyboard focus.
ListView {
    id: routeLayer

    model: Navigator
    interactive: false
    // Every route is drawn at the top left over the whole layer; the list keeps only order and life.
    spacing: 0
    cacheBuffer: 0

    delegate: Item {
        id: route

        required property int index
        required property int routeId
        required property string component
        required property var properties
        required property bool isDialog
        required property string transition
        required property bool isCancelable
        required property string name

        readonly property int duration: isDialog ? 200 : 300
        readonly property bool isDeveloperScreen: ["ScreenDebug", "ScreenLogs", "ScreenDebugData",
                                                    "ScreenGallery"].indexOf(component) >= 0

        width: routeLayer.width
        height: 0
        z: index

        Item {
            id: body
            objectName: "route_" + route.name
            width: routeLayer.width
            height: routeLayer.height
            opacity: 0
            x: route.transition === "slide" ? routeLayer.width : 0
            focus: route.index === routeLayer.count - 1

            // Every screen but the developer screens carries the debug icon while debug mode is on.
            DebugOverlay {
                anchors.fill: parent
                focus: true
                overlayEnabled: DebugSettings.debugEnabled && !route.isDeveloperScreen
                debugData: function () { return DebugTools.payloadForRoute(route.component, route.properties) }

                Loader {
                    anchors.fill: parent
                    focus: true
                    sourceComponent: route.isDialog ? dialogRoute : pageRoute
                }
            }

            Component {
                id: pageRoute
                FadeRoute {
                    routeId: route.routeId
                    component: route.component
                    pageProperties: route.properties
                }
            }

            Component {
                id: dialogRoute
                WidgetGeneralDialog {
                    routeId: route.routeId
                    content: route.component
                    contentProperties: route.properties
                    isCancelable: route.isCancelable
                    focus: true
                }
            }
        }

        Component.onCompleted: appear.start()

        ParallelAnimation {
            id: appear
            NumberAnimation { target: body; property: "opacity"; to: 1; duration: route.duration }
            NumberAnimation {
                target: body; property: "x"; to: 0; duration: route.duration; easing.type: Easing.OutCubic
            }
        }

        ListView.onRemove: leave.start()

        SequentialAnimation {
            id: leave
            PropertyAction { target: route; property: "ListView.delayRemove"; value: true }
            NumberAnimation { target: body; property: "opacity"; to: 0; duration: route.duration }
            PropertyAction { target: route; property: "ListView.delayRemove"; value: false }
        }
    }
}
