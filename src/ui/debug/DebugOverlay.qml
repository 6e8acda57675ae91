import QtQuick
import GuestScreen
import GuestScreen.Services

// Puts the debug icon over a screen while debug mode is on: a tap opens the screen's debug payload,
// a long press the debug menu; starting to drag the icon hides it for the life of the overlay.
FocusScope {
    id: overlay

    default property alias content: holder.data
    property bool overlayEnabled: DebugSettings.debugEnabled
    // Returns the screen's DebugPayload, or nothing.
    property var debugData: null
    property var longPress: function () { DebugTools.openDebugMenu() }
    property color iconBackground: Design.isBasic ? Qt.rgba(0, 0, 0, 0.12) : Qt.rgba(1, 1, 1, 0.12)
    property color iconColor: Design.isBasic ? "#000000" : "#ffffff"
    property real iconSize: 32
    property bool hidden: false

    FocusScope {
        id: holder
        anchors.fill: parent
        focus: true
    }

    Rectangle {
        id: icon
        objectName: "debugOverlayIcon"
        visible: overlay.overlayEnabled && !overlay.hidden
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 4
        width: overlay.iconSize + 8
        height: width
        radius: width / 2
        color: overlay.iconBackground
        opacity: 0.6

        WidgetAppIcon {
            anchors.centerIn: parent
            source: "assets/icons/debug.32.svg"
            size: overlay.iconSize
            color: overlay.iconColor
            tapMargin: 0
        }

        MouseArea {
            id: area
            property point pressedAt
            anchors.fill: parent
            onPressed: (mouse) => pressedAt = Qt.point(mouse.x, mouse.y)
            onPositionChanged: (mouse) => {
                if (Math.abs(mouse.x - pressedAt.x) > Qt.styleHints.startDragDistance
                        || Math.abs(mouse.y - pressedAt.y) > Qt.styleHints.startDragDistance)
                    overlay.hidden = true
            }
            onClicked: {
                if (overlay.hidden || !overlay.debugData)
                    return
                const payload = overlay.debugData()
                if (payload)
                    DebugTools.openPayload(payload)
            }
            onPressAndHold: if (!overlay.hidden) overlay.longPress()
        }
    }
}
