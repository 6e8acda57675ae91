import QtQuick

// A page route: the screen named by the route, created with the route's properties and its routeId.
// The route layer fades (or slides) it in and out.
Loader {
    id: page

    required property int routeId
    required property string component
    required property var pageProperties

    Component.onCompleted: {
        const initial = Object.assign({ "routeId": routeId }, pageProperties)
        setSource(Qt.resolvedUrl(component + ".qml"), initial)
    }
}
