import QtQuick
import GuestScreen.Services

// The classic preset's tone over a promotion image: a veil of the base colour at 0.3, then a gradient
// of the gradient colour from 0.6 at the bottom to nothing at the top.
Item {
    id: tone

    readonly property color baseColor: Design.isLight ? Design.classic.colorBasicF8F8F8 : Design.classic.colorPlain000000
    readonly property color gradientColor: Design.isLight ? Design.classic.colorBasicF8F8F8 : Design.classic.colorBasic080808

    Rectangle {
        anchors.fill: parent
        color: Qt.rgba(tone.baseColor.r, tone.baseColor.g, tone.baseColor.b, 0.3)
    }

    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0; color: "transparent" }
            GradientStop { position: 1; color: Qt.rgba(tone.gradientColor.r, tone.gradientColor.g, tone.gradientColor.b, 0.6) }
        }
    }
}
