import QtQuick

// The home screen. Until the guest display is built it shows the plain brand background.
Rectangle {
    property int routeId

    color: "#f8f8f8"
}
