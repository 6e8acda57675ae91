import QtQuick
import QtQuick.Window
import GuestScreen
import GuestScreen.Services

// The root view: pages and dialog routes of the navigator, the progress layer above them and the
// toast layer above everything. The scale factors follow every change of the window size.
Window {
    id: root

    // Set by the application: full screen in production, a fixed size for demos and snapshots.
    property bool fullScreen: true

    visible: true
    color: "#000000"
    title: qsTr("Guest screen")
    visibility: fullScreen ? Window.FullScreen : Window.Windowed

    width: Screen.width
    height: Screen.height

    // Width and height usually change together: recompute once for both.
    function updateScale() {
        DisplayScale.initFromWindow(width, height, Screen.devicePixelRatio, visible && width > 0 && height > 0)
    }
    onWidthChanged: Qt.callLater(updateScale)
    onHeightChanged: Qt.callLater(updateScale)
    Component.onCompleted: {
        updateScale()
        Navigator.hasContext = true
    }

    // The Figma overlay (developers) wraps the whole application.
    WidgetToolsFigma {
        anchors.fill: parent

        RouteLayer {
            anchors.fill: parent
            focus: true
        }

        ProgressLayer {
            anchors.fill: parent
        }
    }

    // While requests are slowed on purpose (debug menu), a marker says so: the display is not broken.
    Rectangle {
        objectName: "slowRequestsMarker"
        visible: DebugSettings.slowRequestsDelayMs > 0
        anchors.left: parent.left
        anchors.bottom: parent.bottom
        anchors.margins: 4
        width: slowLabel.implicitWidth + 12
        height: slowLabel.implicitHeight + 6
        radius: 4
        color: "#b0e53935"

        Text {
            id: slowLabel
            anchors.centerIn: parent
            textFormat: Text.PlainText
            color: "#ffffff"
            font.pixelSize: 12
            text: "Замедление запросов: " + DebugSettings.slowRequestsDelayMs + " мс"
        }
    }

    ToastLayer {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
    }
}
