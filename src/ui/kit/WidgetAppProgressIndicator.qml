import QtQuick
import GuestScreen
import GuestScreen.Services

// The designed progress indicator: the design's preloader image when it names one ("preloader_file"),
// otherwise four squares (circles except in modern) turning once a second around their centre.
Item {
    id: indicator

    readonly property var choice: Preloader.choose(Design.preloaderFile)
    // An image that cannot be decoded falls back to the squares.
    property bool imageFailed: false
    readonly property string kind: imageFailed ? "default" : choice.kind
    readonly property real square: Scaling.f(12)
    readonly property real gap: Scaling.f(6)
    readonly property color squareColor: Design.configSwitch(Design.basic.colorGeneralFF1E1E,
                                                             Design.classic.colorGeneralD1B155,
                                                             Design.modern.colorSecondaryFFDC60)

    implicitWidth: kind === "default" ? 2 * square + gap : picture.implicitWidth
    implicitHeight: kind === "default" ? 2 * square + gap : picture.implicitHeight

    Image {
        id: picture
        anchors.centerIn: parent
        visible: indicator.kind === "image" || indicator.kind === "vector"
        source: visible ? indicator.choice.source : ""
        onStatusChanged: if (status === Image.Error) indicator.imageFailed = true
    }

    Item {
        id: squares
        anchors.centerIn: parent
        width: 2 * indicator.square + indicator.gap
        height: width
        visible: indicator.kind === "default"

        Repeater {
            model: 4
            Rectangle {
                required property int index
                x: (index % 2) * (indicator.square + indicator.gap)
                y: Math.floor(index / 2) * (indicator.square + indicator.gap)
                width: indicator.square
                height: indicator.square
                radius: Design.isModern ? 0 : width / 2
                color: indicator.squareColor
            }
        }

        RotationAnimator on rotation {
            from: 0
            to: 360
            duration: 1000
            loops: Animation.Infinite
            running: squares.visible
        }
    }
}
