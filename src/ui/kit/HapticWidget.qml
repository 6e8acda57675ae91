import QtQuick

// Press feedback around a control: the content shrinks to 95 % in 100 ms, springs back, and then the
// tap is reported. A second tap during the press restarts it, so it reports once. Taps are caught on the
// whole area, transparent parts included.
Item {
    id: haptic

    default property alias content: holder.data
    property real pressValue: 0

    signal tapped()
    signal tapDown()
    signal tapUp()

    Item {
        id: holder
        anchors.fill: parent
        scale: 1 - haptic.pressValue
    }

    MouseArea {
        anchors.fill: parent
        onPressed: haptic.tapDown()
        onReleased: haptic.tapUp()
        onClicked: press.restart()
    }

    SequentialAnimation {
        id: press
        NumberAnimation { target: haptic; property: "pressValue"; to: 0.05; duration: 100 }
        ScriptAction {
            script: {
                release.start()
                haptic.tapped()
            }
        }
    }

    NumberAnimation {
        id: release
        target: haptic
        property: "pressValue"
        to: 0
        duration: 100
    }
}
