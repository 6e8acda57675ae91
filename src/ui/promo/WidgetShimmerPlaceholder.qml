import QtQuick
import GuestScreen.Services

// Stands in for an image while it loads: the preset's second basic colour pulsing between opacity 0.3
// and 0.6, with a light band sweeping across.
Rectangle {
    id: shimmer

    readonly property color baseColor: Design.configSwitch(Design.basic.colorBasicD8D8D8,
                                                           Design.classic.colorBasicD8D8D8,
                                                           Design.modern.colorBasicD0D0D0)

    color: Qt.rgba(baseColor.r, baseColor.g, baseColor.b, 77 / 255)
    clip: true

    Rectangle {
        id: band
        width: shimmer.width / 2
        height: shimmer.height
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: "transparent" }
            GradientStop { position: 0.5; color: Qt.rgba(shimmer.baseColor.r, shimmer.baseColor.g, shimmer.baseColor.b, 153 / 255) }
            GradientStop { position: 1; color: "transparent" }
        }

        NumberAnimation on x {
            from: -band.width
            to: shimmer.width
            duration: 1500
            loops: Animation.Infinite
            running: shimmer.visible
        }
    }
}
