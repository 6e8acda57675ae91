import QtQuick
import GuestScreen
import GuestScreen.Services

// The modal frame of a dialog route: the barrier, a tap area over the whole page, and the rounded panel
// in the middle holding the dialog's content (the QML view named by the route), never taller than the
// screen minus the reserved 84 h; longer content scrolls. A cancelable dialog has a close icon and
// closes on a tap beside the panel, both with the result true, and on the back action without result.
Item {
    id: frame

    required property int routeId
    required property string content
    required property var contentProperties
    required property bool isCancelable

    readonly property real reservedHeight: Scaling.h(84)
    readonly property real maxPanelHeight: height - reservedHeight
    readonly property real maxPanelWidth: width - Scaling.w(80)

    function onCancelTap() {
        if (isCancelable)
            Navigator.popRoute(routeId, true)
    }

    Keys.onEscapePressed: if (isCancelable) Navigator.popRoute(routeId)
    Keys.onBackPressed: if (isCancelable) Navigator.popRoute(routeId)

    Rectangle {
        anchors.fill: parent
        color: DialogStyle.barrierColor
    }

    MouseArea {
        objectName: "WidgetGeneralDialog_background"
        anchors.fill: parent
        onClicked: frame.onCancelTap()
    }

    Rectangle {
        id: panel
        objectName: "WidgetGeneralDialog_panel"
        anchors.centerIn: parent
        width: Math.min(contentLoader.item ? contentLoader.item.implicitWidth : 0, frame.maxPanelWidth)
        height: Math.min(contentLoader.item ? contentLoader.item.implicitHeight : 0, frame.maxPanelHeight)
        radius: 20
        color: DialogStyle.panelColor
        clip: true

        // Taps on the panel stay on the panel.
        MouseArea {
            anchors.fill: parent
        }

        Flickable {
            id: scroller
            anchors.fill: parent
            contentWidth: width
            contentHeight: contentLoader.item ? contentLoader.item.implicitHeight : 0
            boundsBehavior: Flickable.StopAtBounds
            interactive: contentHeight > height

            Loader {
                id: contentLoader
                width: panel.width
                Component.onCompleted: {
                    const initial = Object.assign({ "routeId": frame.routeId }, frame.contentProperties)
                    setSource(Qt.resolvedUrl(frame.content + ".qml"), initial)
                }
                onLoaded: {
                    if (item.hasOwnProperty("maxWidth"))
                        item.maxWidth = Qt.binding(function () { return frame.maxPanelWidth })
                }
            }
        }
    }

    WidgetAppIcon {
        objectName: "WidgetGeneralDialog_Close"
        visible: frame.isCancelable
        anchors.top: panel.top
        anchors.right: panel.right
        anchors.topMargin: 20
        anchors.rightMargin: 20
        source: "assets/icons/close.32.svg"
        size: 32
        // Drawn in the panel's text colour: the icon's own default would vanish on the modern panel.
        color: DialogStyle.contentColor
        onTapped: frame.onCancelTap()
    }
}
