import QtQuick
import GuestScreen.Services

// The modal progress view shared by all running requests; it blocks input while shown and fades
// in and out. The back action asks the indicator to cancel its oldest cancelable entry.
Item {
    id: progressLayer

    visible: opacity > 0
    opacity: ProgressIndicator.shown ? 1 : 0
    Behavior on opacity { NumberAnimation { duration: 500 } }

    MouseArea {
        anchors.fill: parent
        enabled: progressLayer.visible
        acceptedButtons: Qt.AllButtons
    }

    Loader {
        anchors.fill: parent
        active: progressLayer.visible
        focus: active
        source: Qt.resolvedUrl(ProgressIndicator.builder + ".qml")
        Keys.onEscapePressed: ProgressIndicator.dismissAttempt()
        Keys.onBackPressed: ProgressIndicator.dismissAttempt()
    }
}
